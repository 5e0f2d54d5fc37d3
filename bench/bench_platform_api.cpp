// How fast lsn-platform answers the player's API: students' sessions as the
// player makes them (their rooms, a room's courses, a course's lessons, the
// free lessons, a lesson's playing address, the notes kept on it), each
// student on a keep-alive connection of their own, many at once. Logins come
// first and are not timed: each spends one password hash on purpose.
//
// Run on SQLite and on PostgreSQL (a private cluster, when its programs are
// installed). The baseline is the same load on a path nobody serves (404),
// which costs the server its HTTP work and none of the store's.
//
// The server (with its database) and the load run on two cores each, apart:
// LSN_BENCH_SERVER_CORES and LSN_BENCH_LOAD_CORES name others ("10,11").
#include "HttpProbe.h"
#include "PostgresCluster.h"
#include "server/platform/Credentials.h"
#include "server/platform/HttpServer.h"
#include "server/platform/PlatformService.h"
#include "server/platform/PostgresStore.h"
#include "server/platform/SqliteStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace lsn::platform;
using Clock = std::chrono::steady_clock;

constexpr int kTeachers = 40;
constexpr int kStudents = 2000;
constexpr int kRoomsPerStudent = 2;
constexpr int kCoursesPerRoom = 4;
constexpr int kLessonsPerCourse = 12;
constexpr int kFreeLessons = 20;
constexpr int kConnections = 64;
constexpr int kRoundsEach = 60;

std::vector<int> coresFrom(const char* variable, std::vector<int> fallback)
{
    const char* given = std::getenv(variable);
    if (!given || !*given) {
        return fallback;
    }
    std::vector<int> cores;
    for (const char* p = given; *p;) {
        char* end = nullptr;
        cores.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end ? end + 1 : end;
    }
    return cores;
}

// Pins the calling thread; the threads and processes it starts afterwards
// inherit its cores. False when none of them is there.
bool pinTo(const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) {
        CPU_SET(static_cast<std::size_t>(core), &set);
    }
    return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

std::string coreList(const std::vector<int>& cores)
{
    std::string text;
    for (int core : cores) {
        text += (text.empty() ? "" : ",") + std::to_string(core);
    }
    return text;
}

// Rooms with courses and lessons, students seated in some of them, and
// notes kept for every student on one lesson of their first room.
struct Population
{
    std::vector<std::string> studentNames;
    std::vector<std::int64_t> notesLesson; // per student
};

Population populate(PlatformStore& store, const QString& dataFolder)
{
    Population made;
    QDir().mkpath(dataFolder + "/lessons");
    QDir().mkpath(dataFolder + "/notes");
    {
        QFile lesson(dataFolder + "/lessons/l.lsn");
        lesson.open(QIODevice::WriteOnly);
        lesson.write(QByteArray(4096, 'l'));
        QFile notes(dataFolder + "/notes/n.bin");
        notes.open(QIODevice::WriteOnly);
        notes.write(QByteArray(2048, 'n'));
    }
    // One hash for everyone: the logins are not what is measured.
    const std::string hash = Credentials::hashPassword("pw", Credentials::Cost::Minimal);
    std::vector<std::int64_t> rooms;
    std::vector<std::int64_t> firstLessonOfRoom;
    int lessons = 0;
    for (int t = 0; t < kTeachers; ++t) {
        const auto teacher =
            store.addUser({0, "teacher" + std::to_string(t), "老师" + std::to_string(t),
                           UserRole::Teacher, true, hash});
        const auto room = store.addRoom({0, teacher, "班" + std::to_string(t), "", "face.jpg"});
        rooms.push_back(room);
        for (int c = 0; c < kCoursesPerRoom; ++c) {
            const auto course = store.addCourse({0, room, "课" + std::to_string(c), "c.jpg"});
            store.addSection({0, course, "第一节"});
            for (int l = 0; l < kLessonsPerCourse; ++l) {
                // Some lessons of every room are free for everyone.
                const bool free =
                    ++lessons % (kTeachers * kCoursesPerRoom * kLessonsPerCourse / kFreeLessons) ==
                    0;
                const auto id = store.addLesson(
                    {0, course, "课文" + std::to_string(l), free, "lessons/l.lsn", 4096, 60});
                if (c == 0 && l == 0) {
                    firstLessonOfRoom.push_back(id);
                }
            }
        }
    }
    for (int s = 0; s < kStudents; ++s) {
        const std::string name = "student" + std::to_string(s);
        const auto student =
            store.addUser({0, name, "学生" + std::to_string(s), UserRole::Student, true, hash});
        for (int r = 0; r < kRoomsPerStudent; ++r) {
            store.addRoomMember(rooms[static_cast<std::size_t>((s + r * 7) % kTeachers)], student);
        }
        const auto lesson = firstLessonOfRoom[static_cast<std::size_t>(s % kTeachers)];
        NotesRecord notes;
        notes.lessonId = lesson;
        notes.userId = student;
        notes.path = "notes/n.bin";
        notes.length = 2048;
        notes.handedInAt = 1;
        store.putNotes(notes);
        made.studentNames.push_back(name);
        made.notesLesson.push_back(lesson);
    }
    return made;
}

std::string attribute(const std::string& xml, const std::string& name, std::size_t from = 0)
{
    const std::string opening = " " + name + "=\"";
    const auto at = xml.find(opening, from);
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + opening.size();
    return xml.substr(start, xml.find('"', start) - start);
}

struct Figures
{
    double callsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int failures = 0;
};

Figures summarise(std::vector<double>& latencies, double seconds, int failures)
{
    Figures figures;
    figures.failures = failures;
    if (latencies.empty()) {
        return figures;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return latencies[std::min(
            latencies.size() - 1,
            static_cast<std::size_t>(share * static_cast<double>(latencies.size())))];
    };
    figures.callsPerSecond = static_cast<double>(latencies.size()) / seconds;
    figures.p50Ms = at(0.50) * 1e3;
    figures.p99Ms = at(0.99) * 1e3;
    return figures;
}

// `session(probe, index, latencies)` runs one connection's calls; every
// connection starts together once all are connected.
template <typename Session>
Figures runLoad(const std::string& address, const std::vector<int>& loadCores, int connections,
                Session session)
{
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&, c] {
            pinTo(loadCores);
            lsn::test::HttpProbe probe(address);
            ++ready;
            while (!go.load()) {
                std::this_thread::yield();
            }
            if (!session(probe, c, latencies[static_cast<std::size_t>(c)])) {
                ++failures;
            }
        });
    }
    while (ready.load() < connections) {
        std::this_thread::yield();
    }
    const auto start = Clock::now();
    go = true;
    for (std::thread& t : clients) {
        t.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& one : latencies) {
        all.insert(all.end(), one.begin(), one.end());
    }
    return summarise(all, seconds, failures.load());
}

// Times one call; false when its answer is not what the player expects.
template <typename Call> bool timed(std::vector<double>& latencies, Call call)
{
    const auto start = Clock::now();
    const bool ok = call();
    latencies.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    return ok;
}

struct StoreRun
{
    const char* name;
    Figures api;
    Figures baseline;
    bool ran = false;
};

StoreRun measure(const char* name, PlatformStore& store, const QString& dataFolder,
                 const std::vector<int>& loadCores)
{
    StoreRun run{name, {}, {}, false};
    const Population population = populate(store, dataFolder);
    ServiceOptions options;
    options.dataFolder = dataFolder.toStdString();
    options.passwordCost = Credentials::Cost::Minimal;
    PlatformService service(store, options);
    HttpServer server(service);
    const std::string address = server.start("127.0.0.1:0");

    // Logins, untimed: one key per connection's student.
    std::vector<std::string> keys(kConnections);
    for (int c = 0; c < kConnections; ++c) {
        lsn::test::HttpProbe probe(address);
        const auto reply = probe.post(
            "/v1/login",
            lsn::test::formBody({{"user", population.studentNames[static_cast<std::size_t>(c)]},
                                 {"passwd", "pw"}}));
        keys[static_cast<std::size_t>(c)] = attribute(reply.body, "k");
        if (keys[static_cast<std::size_t>(c)].empty()) {
            std::printf("%s: login failed: %s\n", name, reply.body.c_str());
            server.stop();
            return run;
        }
    }

    const auto player = [&](lsn::test::HttpProbe& probe, int c, std::vector<double>& latencies) {
        const std::string& key = keys[static_cast<std::size_t>(c)];
        const std::string notesLesson =
            std::to_string(population.notesLesson[static_cast<std::size_t>(c)]);
        std::mt19937 random(static_cast<unsigned>(c) + 1);
        const auto post = [&](const char* path, const std::string& body, std::string& reply) {
            return timed(latencies, [&] {
                const auto answer = probe.post(path, body);
                reply = answer.body;
                return answer.status == 200 && answer.body.find("fault=") == std::string::npos;
            });
        };
        latencies.reserve(kRoundsEach * 6);
        for (int round = 0; round < kRoundsEach; ++round) {
            std::string reply;
            if (!post("/v1/room", "k=" + key, reply)) {
                return false;
            }
            const std::string rid = attribute(reply, "rid");
            if (rid.empty() || !post("/v1/catalog", "k=" + key + "&rid=" + rid, reply)) {
                return false;
            }
            const std::string course = attribute(reply, "id");
            if (course.empty() || !post("/v1/course", "k=" + key + "&sid=" + course, reply)) {
                return false;
            }
            // A lesson of the course, as the player's list offers them.
            std::vector<std::size_t> offered;
            for (auto at = reply.find(" purl=\""); at != std::string::npos;
                 at = reply.find(" purl=\"", at + 1)) {
                offered.push_back(at);
            }
            const std::string purl =
                offered.empty() ? std::string()
                                : attribute(reply, "purl", offered[random() % offered.size()]);
            if (purl.empty() || !post("/v1/free", "k=" + key, reply)) {
                return false;
            }
            if (!post("/v1/detail", "k=" + key + "&purl=" + lsn::test::formValue(purl), reply)) {
                return false;
            }
            const bool fetched = timed(latencies, [&] {
                const auto answer =
                    probe.get("/lesson/" + notesLesson + ".lsn?k=" + key + "&f=0Y&c=2");
                return answer.status == 200 && answer.body.size() == 2048;
            });
            if (!fetched) {
                return false;
            }
        }
        return true;
    };
    const auto unknown = [&](lsn::test::HttpProbe& probe, int, std::vector<double>& latencies) {
        latencies.reserve(kRoundsEach * 6);
        for (int i = 0; i < kRoundsEach * 6; ++i) {
            if (!timed(latencies, [&] { return probe.get("/nothing/here").status == 404; })) {
                return false;
            }
        }
        return true;
    };

    // A short warm-up of each, then the measured runs.
    runLoad(address, loadCores, 8, unknown);
    runLoad(address, loadCores, 8, player);
    run.baseline = runLoad(address, loadCores, kConnections, unknown);
    run.api = runLoad(address, loadCores, kConnections, player);
    run.ran = true;
    server.stop();
    return run;
}

void print(const char* what, const Figures& f)
{
    std::printf("  %-28s %8.0f calls/s   p50 %6.2f ms   p99 %6.2f ms%s\n", what, f.callsPerSecond,
                f.p50Ms, f.p99Ms, f.failures ? "   FAILURES" : "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!Credentials::initialise()) {
        return 1;
    }
    const std::vector<int> serverCores = coresFrom("LSN_BENCH_SERVER_CORES", {10, 11});
    const std::vector<int> loadCores = coresFrom("LSN_BENCH_LOAD_CORES", {12, 13});
    // The server's threads and the database's processes are started from
    // here and keep these cores; each client thread moves itself.
    const bool pinned = pinTo(serverCores);
    std::printf("%d connections, each a student: /v1/room, /v1/catalog, /v1/course, /v1/free, "
                "/v1/detail, notes (&c=2), %d rounds\n",
                kConnections, kRoundsEach);
    std::printf("server on cores %s, load on cores %s%s\n", coreList(serverCores).c_str(),
                coreList(loadCores).c_str(), pinned ? "" : " (could not pin: not measured apart)");

    std::vector<StoreRun> runs;
    {
        QTemporaryDir temp;
        SqliteStore store(temp.filePath("platform.db").toStdString());
        runs.push_back(measure("SQLite", store, temp.path(), loadCores));
    }
    std::string whyNot;
    lsn::test::PostgresCluster* cluster = lsn::test::PostgresCluster::shared(whyNot);
    if (cluster) {
        QTemporaryDir temp;
        PostgresStore store(cluster->newDatabase());
        runs.push_back(measure("PostgreSQL", store, temp.path(), loadCores));
    } else {
        std::printf("PostgreSQL: not measured (%s)\n", whyNot.c_str());
    }

    const StoreRun* sqlite = runs.front().ran ? &runs.front() : nullptr;
    for (const StoreRun& run : runs) {
        if (!run.ran) {
            continue;
        }
        std::printf("%s\n", run.name);
        print("unknown path (404)", run.baseline);
        print("student sessions", run.api);
        std::printf("  ratio sessions/404 %.2f",
                    run.api.callsPerSecond / run.baseline.callsPerSecond);
        if (sqlite && &run != sqlite) {
            std::printf("   ratio against SQLite %.2f",
                        run.api.callsPerSecond / sqlite->api.callsPerSecond);
        }
        const bool met =
            run.api.callsPerSecond >= 5000 && run.api.p99Ms <= 50 && run.api.failures == 0;
        std::printf("   goal (>= 5000 calls/s, p99 <= 50 ms): %s\n", met ? "met" : "MISSED");
    }
    return 0;
}
