#pragma once

#include "server/platform/Credentials.h"
#include "server/platform/HttpServer.h"
#include "server/platform/PlatformStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace lsn::platform {

struct ServiceOptions
{
    std::string dataFolder; // lessons' paths are relative to it
    std::chrono::seconds sessionLifetime{12 * 3600};
    std::size_t formBodyBytes = 16 * 1024;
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
    HttpAnswer lessonBytes(const std::string& target);
    HttpAnswer redirectedFile(std::int64_t id, const std::filesystem::path& relative);
    std::optional<UserRecord> userOfKey(const std::string& key);
    std::string lessonAddress(const LessonRecord& lesson, const std::string& key,
                              const HttpRequest& request) const;
    std::int64_t now() const;
    void log(const std::string& line) const;

    PlatformStore& store_;
    ServiceOptions options_;
};

} // namespace lsn::platform
