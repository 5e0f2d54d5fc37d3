#include "net/platform/PlatformLogin.h"

#include "net/platform/RecordReply.h"

namespace lsn::net {

namespace {

// The version the student catalog reports at login.
constexpr auto kStudentClientVersion = "1.0.0.2";

LoginResult::Outcome outcomeOf(const QString& status)
{
    if (status == QLatin1String("0")) {
        return LoginResult::Outcome::Success;
    }
    if (status == QLatin1String("1")) {
        return LoginResult::Outcome::WrongPassword;
    }
    if (status == QLatin1String("-1")) {
        return LoginResult::Outcome::UnknownUser;
    }
    return LoginResult::Outcome::OtherStatus;
}

} // namespace

QString loginPathText(LoginPath path)
{
    switch (path) {
    case LoginPath::Teacher:
        return QStringLiteral("/t1/login");
    case LoginPath::Student:
        return QStringLiteral("/v1/login");
    case LoginPath::Online:
        return QStringLiteral("/online/login");
    case LoginPath::Works:
        return QStringLiteral("/space1/login");
    }
    return {};
}

LoginResult readLoginReply(LoginPath path, const HttpResult& http)
{
    LoginResult result;
    if (!http.ok) {
        result.outcome = LoginResult::Outcome::Unreachable;
        result.reason = http.error;
        return result;
    }
    if (path == LoginPath::Works) {
        // A text: "1", "-1", or the address where works go, without its
        // trailing line break.
        QString text = QString::fromUtf8(http.body);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
            text.chop(1);
        }
        result.status = text;
        if (text == QLatin1String("1") || text == QLatin1String("-1")) {
            result.outcome = outcomeOf(text);
        } else if (text.isEmpty()) {
            result.outcome = LoginResult::Outcome::Unreadable;
            result.reason = QStringLiteral("empty answer");
        } else {
            result.outcome = LoginResult::Outcome::Success;
            result.submitAddress = text;
        }
        return result;
    }
    QStringList expected = {QStringLiteral("status"), QStringLiteral("name"), QStringLiteral("k")};
    if (path == LoginPath::Online) {
        expected << QStringLiteral("uid") << QStringLiteral("usertype") << QStringLiteral("sex")
                 << QStringLiteral("face");
    }
    RecordReply reply = RecordReply::parse(http.body);
    reply.require(expected, true);
    if (!reply.ok()) {
        result.outcome = LoginResult::Outcome::Unreadable;
        result.reason = reply.reason();
        return result;
    }
    const RecordReply::Record& record = reply.records().front();
    result.status = record.value(QStringLiteral("status"));
    result.outcome = outcomeOf(result.status);
    result.name = record.value(QStringLiteral("name"));
    result.key = record.value(QStringLiteral("k"));
    result.uid = record.value(QStringLiteral("uid"));
    result.userType = record.value(QStringLiteral("usertype"));
    result.sex = record.value(QStringLiteral("sex"));
    result.face = record.value(QStringLiteral("face"));
    return result;
}

void requestLogin(HttpTransport& transport, LoginPath path, const QString& user,
                  const QString& password, QObject* context,
                  std::function<void(const LoginResult&)> done)
{
    FormFields fields;
    if (path == LoginPath::Student) {
        fields.add(QStringLiteral("version"), QString::fromLatin1(kStudentClientVersion));
    }
    fields.add(QStringLiteral("user"), user).add(QStringLiteral("passwd"), password);
    HttpReply* reply = transport.postForm(loginPathText(path), fields);
    // Gone with the context: a window closed while it waits stops the request.
    reply->setParent(context);
    QObject::connect(reply, &HttpReply::finished, context, [reply, path, done = std::move(done)] {
        reply->deleteLater();
        done(readLoginReply(path, reply->result()));
    });
    // A transport may finish at once (a scripted one in tests).
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(reply, &HttpReply::finished, Qt::QueuedConnection);
    }
}

} // namespace lsn::net
