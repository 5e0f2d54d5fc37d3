#include "net/http/HttpClient.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

namespace lsn::net {
namespace {

using test::waitUntil;

// An HTTPS peer on 127.0.0.1 whose certificate a private authority made for
// this run; it answers every request with "ok".
class TlsPeer : public QTcpServer
{
public:
    TlsPeer(QSslCertificate certificate, QSslKey key)
        : certificate_(std::move(certificate)), key_(std::move(key))
    {
        EXPECT_TRUE(listen(QHostAddress::LocalHost, 0));
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/t1/login").arg(serverPort()));
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(certificate_);
        socket->setPrivateKey(key_);
        connect(socket, &QSslSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        });
        // A client that refuses the certificate just drops the line.
        connect(socket, &QSslSocket::sslErrors, socket, [](const QList<QSslError>&) {});
        socket->startServerEncryption();
    }

private:
    QSslCertificate certificate_;
    QSslKey key_;
};

class HttpsClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl()) {
            GTEST_SKIP() << "no TLS backend";
        }
        writeText(QStringLiteral("ext.cnf"),
                  "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        const QString ec = QStringLiteral("ec_paramgen_curve:prime256v1");
        run({"req", "-x509", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-keyout", "ca.key", "-out",
             "ca.pem", "-days", "2", "-subj", "/CN=lsn test authority"});
        run({"req", "-newkey", "ec", "-pkeyopt", ec, "-nodes", "-keyout", "server.key", "-out",
             "server.csr", "-subj", "/CN=127.0.0.1"});
        run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"});
        authority = QSslCertificate::fromPath(dir.file(QStringLiteral("ca.pem")));
        ASSERT_EQ(authority.size(), 1);
        const auto certificates = QSslCertificate::fromPath(dir.file(QStringLiteral("server.pem")));
        ASSERT_EQ(certificates.size(), 1);
        QFile keyFile(dir.file(QStringLiteral("server.key")));
        ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
        const QSslKey key(&keyFile, QSsl::Ec);
        ASSERT_FALSE(key.isNull());
        peer = std::make_unique<TlsPeer>(certificates.front(), key);
    }

    void run(const QStringList& arguments)
    {
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), arguments);
        ASSERT_TRUE(openssl.waitForFinished(-1));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAll().toStdString();
    }

    void writeText(const QString& name, const QByteArray& text)
    {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    HttpResult post(const HttpSettings& settings)
    {
        HttpClient client(settings);
        std::unique_ptr<HttpReply> reply(
            client.postForm(QStringLiteral("/t1/login"), FormFields{{"user", "a"}}));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return reply->result();
    }

    test::TempDir dir;
    QList<QSslCertificate> authority;
    std::unique_ptr<TlsPeer> peer;
};

TEST_F(HttpsClientTest, CertificatesAreCheckedAgainstTheTrustedAuthorities)
{
    HttpSettings settings = HttpSettings::defaults();
    settings.platformUrl = peer->url().adjusted(QUrl::RemovePath);

    // Unknown to the system's authorities: refused, whatever the server says.
    const HttpResult untrusted = post(settings);
    EXPECT_FALSE(untrusted.ok);
    EXPECT_EQ(untrusted.failure, HttpResult::Failure::Tls) << untrusted.error.toStdString();

    settings.extraCertificateAuthorities = authority;
    const HttpResult trusted = post(settings);
    EXPECT_TRUE(trusted.ok) << trusted.error.toStdString();
    EXPECT_EQ(trusted.body, QByteArray("ok"));

    // The same certificate for a name it was not made for is refused too.
    settings.platformUrl = QUrl(QStringLiteral("https://localhost:%1").arg(peer->serverPort()));
    const HttpResult wrongName = post(settings);
    EXPECT_EQ(wrongName.failure, HttpResult::Failure::Tls) << wrongName.error.toStdString();
}

} // namespace
} // namespace lsn::net
