#pragma once

#include "net/http/HttpTransport.h"

#include <QObject>
#include <QString>
#include <functional>

namespace lsn::net {

// The four logins of the platform. Each sends `user` and `passwd` (the
// student catalog's also its client `version`, first); all but the works
// login answer in the record layout.
enum class LoginPath {
    Teacher, // "/t1/login": publishing and the cloud courseware manager
    Student, // "/v1/login": the online learning client
    Online,  // "/online/login": the live class
    Works,   // "/space1/login": original works and note submissions (plain text)
};

QString loginPathText(LoginPath path);

struct LoginResult
{
    enum class Outcome {
        Success,       // status "0"
        WrongPassword, // status "1"
        UnknownUser,   // status "-1": unknown or disabled
        OtherStatus,   // any other status: the dialogs stay open
        Unreachable,   // the request failed (no connection, time-out, TLS, HTTP status)
        Unreadable,    // an answer came but cannot be read or lacks an attribute
    };

    Outcome outcome = Outcome::Unreachable;
    QString status;
    QString name; // display name
    QString key;  // session key, sent later as the field `k`
    // The live-class login's extra attributes.
    QString uid;
    QString userType;
    QString sex;
    QString face;
    // The works login: the address where works go, on success.
    QString submitAddress;
    // Why it failed, for the log.
    QString reason;
};

// A login's answer as the programs read it: pure, so golden replies can be
// checked without a server.
LoginResult readLoginReply(LoginPath path, const HttpResult& http);

// Sends a login through `transport` and calls `done` once on the caller's
// thread, unless `context` is gone by then. The student client's version
// field is the one the platform knows this client by.
void requestLogin(HttpTransport& transport, LoginPath path, const QString& user,
                  const QString& password, QObject* context,
                  std::function<void(const LoginResult&)> done);

} // namespace lsn::net
