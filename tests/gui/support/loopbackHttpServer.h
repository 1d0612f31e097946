// A small HTTP server on 127.0.0.1 for the tests of the update check: it answers each path with a
// set status and body, records every request (method, path, body), reads at most 64 KiB of a
// request and closes the connection after each answer. A silent path is recorded and never
// answered (a site that hangs).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

namespace fwtest {

class TLoopbackHttpServer : public QObject {
public:
    struct Request {
        QByteArray Method, Path, Body;
    };
    struct Answer {
        int Status = 200;
        QByteArray Body;
    };

    TLoopbackHttpServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 Port() const { return server_.serverPort(); }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(Port()); }

    // Paths without an answer get 404.
    QMap<QByteArray, Answer> Answers;
    QSet<QByteArray> Silent;
    std::vector<Request> Requests;
    int Count(const QByteArray& method) const {
        int n = 0;
        for (const Request& r : Requests)
            if (r.Method == method) ++n;
        return n;
    }

private:
    static constexpr int kMaxRequest = 64 * 1024;

    void Accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void Read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->read(kMaxRequest - buffer.size());
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() >= kMaxRequest) socket->abort();
            return;
        }
        const QByteArray head = buffer.left(end);
        int length = 0;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
        if (length < 0 || end + 4 + length > kMaxRequest) {
            socket->abort();
            return;
        }
        if (buffer.size() < end + 4 + length) return;
        const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
        Request r;
        r.Method = first.value(0);
        r.Path = first.value(1);
        r.Body = buffer.mid(end + 4, length);
        Requests.push_back(r);
        buffers_.remove(socket);
        if (Silent.contains(r.Path)) return;
        const Answer a = Answers.value(r.Path, Answer{404, QByteArray("not found")});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.Status) + (a.Status == 200 ? " OK" : " Error") +
                           "\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                           QByteArray::number(a.Body.size()) + "\r\n\r\n" + a.Body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
};

} // namespace fwtest
