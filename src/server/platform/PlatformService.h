#pragma once

#include "server/platform/Credentials.h"
#include "server/platform/FormFields.h"
#include "server/platform/HttpServer.h"
#include "server/platform/MultipartForm.h"
#include "server/platform/PlatformStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace lsn::platform {

// "YYYY-MM-DD HH:MM" in the server's local time, as class times are shown.
std::string dateText(std::int64_t seconds);

struct ServiceOptions
{
    std::string dataFolder; // lessons' paths are relative to it
    std::chrono::seconds sessionLifetime{12 * 3600};
    std::size_t formBodyBytes = 16 * 1024;
    // The largest bodies of each kind of upload, refused with 413 from
    // their announced length: a courseware or an attachment (the programs
    // send files up to 100 MiB), a notes file or a review snapshot, a chat
    // picture (3 MiB), a class recording.
    std::size_t uploadBytes = (100 + 1) * 1024 * 1024;
    std::size_t notesBytes = 16 * 1024 * 1024;
    std::size_t pictureBytes = 3 * 1024 * 1024 + 64 * 1024;
    std::size_t recordingBytes = 256 * 1024 * 1024;
    // The scheme and host of the addresses handed out ("http://host:port");
    // empty: taken from the request's Host field.
    std::string publicUrl;
    // Behind a proxy that sends files itself: the internal location it maps
    // onto the data folder ("/lsn-files/"). A lesson's bytes are then not
    // sent by this server; once the request is checked, the answer names the
    // file in an X-Accel-Redirect field and the proxy sends it, ranges and
    // all. Empty: this server sends them.
    std::string fileRedirect;
    // The cost of the users' password hashes, which a login of an unknown
    // name spends as well.
    Credentials::Cost passwordCost = Credentials::Cost::Interactive;
    // Seconds since the epoch; tests move it to expire keys.
    std::function<std::int64_t()> now;
    // One line per event worth keeping (a login, a refused key); never a
    // password or a key.
    std::function<void(const std::string&)> log;
};

// The platform's paths: the form posts of the programs, answered in the
// reply layout they read, and the lessons' bytes. Addresses handed out for a
// lesson are "/lesson/<id>.lsn", with "?k=<key>&f=0N" for a lesson that is
// not free.
class PlatformService final : public HttpHandler
{
public:
    PlatformService(PlatformStore& store, ServiceOptions options);

    std::size_t bodyLimit(const std::string& method, const std::string& target) override;
    HttpAnswer handle(const HttpRequest& request) override;

private:
    HttpAnswer login(const std::string& path, const HttpRequest& request);
    HttpAnswer form(const std::string& path, const HttpRequest& request);
    HttpAnswer manage(const std::string& path, FormFields& fields, const UserRecord& user,
                      const HttpRequest& request);
    HttpAnswer online(const std::string& path, FormFields& fields, const UserRecord& user,
                      const HttpRequest& request);
    HttpAnswer upload(const std::string& path, const HttpRequest& request);
    HttpAnswer work(MultipartForm& form, const HttpRequest& request);
    HttpAnswer lessonBytes(const HttpRequest& request);
    HttpAnswer lessonForm(const HttpRequest& request, const LessonRecord& lesson,
                          const std::string& c);
    HttpAnswer publicFile(const std::string& target);
    std::optional<UserRecord> userOfKey(const std::string& key);
    bool mayEnter(const UserRecord& user, std::int64_t roomId);
    // The same for a room already read, which is not read again.
    bool mayEnter(const UserRecord& user, const RoomRecord& room);
    std::optional<RoomRecord> roomOfLesson(const LessonRecord& lesson);
    std::string baseAddress(const HttpRequest& request) const;
    std::string lessonAddress(const LessonRecord& lesson, const std::string& key,
                              const HttpRequest& request, const std::string& extra = {},
                              bool hasNotes = false) const;
    // Writes `bytes` into `folder` of the data folder under a name of its
    // own, atomically; the stored path relative to the data folder.
    std::string storeFile(const std::string& folder, const std::string& extension,
                          std::string_view bytes) const;
    void removeStoredFile(const std::string& relative) const;
    // `viaProxy`: a lesson's bytes, which a proxy in front may send itself.
    // Writes `bytes` into files/ and adds `file` to the store with that path
    // and its new id; a failure leaves neither.
    void keepFile(FileRecord& file, const std::string& extension, std::string_view bytes);
    HttpAnswer openStored(const std::string& relative, std::string contentType,
                          bool viaProxy = false) const;
    HttpAnswer redirectedFile(const std::filesystem::path& relative) const;
    std::int64_t now() const;
    void log(const std::string& line) const;

    PlatformStore& store_;
    ServiceOptions options_;
};

} // namespace lsn::platform
