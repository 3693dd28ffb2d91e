// The control connection's framing: messages split over reads, joined in one read, and streams that
// break the framing.

#include "telephony/NetstringReader.h"

#include <QJsonDocument>
#include <QTest>

// Checks NetstringReader, which turns a byte stream of length-prefixed frames (digits, a colon,
// the payload and a comma) into JSON objects. feed takes each read as it arrives and returns the
// whole messages it completes, keeping a partial frame as pending bytes. Well-framed payloads that
// are not JSON objects are counted as skipped, while a bad length or a missing comma marks the
// stream broken until reset. frame builds the same format, so a framed command must read back
// unchanged.
class TestNetstringReader : public QObject {
    Q_OBJECT
private slots:
    void readsMessagesWhateverTheSlices_data();
    void readsMessagesWhateverTheSlices();
    void everySplitPointGivesTheSameMessages();
    void framedMessagesReadBack();
};

namespace {

QByteArray net(const QByteArray& payload)
{
    // Builds one frame by hand from the payload's byte count, so "abc" gives 3:abc,.
    return QByteArray::number(payload.size()) + ':' + payload + ',';
}

const QByteArray kIncoming =
    R"({"event":true,"class":"call","type":"CALL_INCOMING","id":"a1","peeruri":"sip:+442079460018@x"})";
// The param holds a comma and a space, so the reader must trust the length instead of stopping at
// the first comma.
const QByteArray kClosed = R"({"event":true,"class":"call","type":"CALL_CLOSED","id":"a1","param":"bye, then"})";
const QByteArray kReply = R"({"response":true,"ok":true,"data":"","token":"t1"})";

}  // namespace

// Each row: the reads as they arrive, the "type" or "token" of every message that must come out (in
// order), whether the stream must be taken as broken, how many payloads are skipped, bytes held.
void TestNetstringReader::readsMessagesWhateverTheSlices_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("pending");

    const QByteArray whole = net(kIncoming);
    QTest::newRow("one message in one read")
        << QList<QByteArray>{whole} << QStringList{"CALL_INCOMING"} << false << 0 << 0;
    QTest::newRow("three joined in one read") << QList<QByteArray>{net(kIncoming) + net(kReply) + net(kClosed)}
                                              << QStringList{"CALL_INCOMING", "t1", "CALL_CLOSED"} << false << 0 << 0;
    QTest::newRow("split inside the length")
        << QList<QByteArray>{whole.left(1), whole.mid(1)} << QStringList{"CALL_INCOMING"} << false << 0 << 0;
    QTest::newRow("split before the comma")
        << QList<QByteArray>{whole.chopped(1), QByteArray(",")} << QStringList{"CALL_INCOMING"} << false << 0 << 0;
    // Twenty bytes of the second frame stay pending, with no message and no break.
    QTest::newRow("a message and half of the next") << QList<QByteArray>{net(kIncoming) + net(kClosed).left(20)}
                                                    << QStringList{"CALL_INCOMING"} << false << 0 << 20;
    QTest::newRow("commas and colons inside the payload")
        << QList<QByteArray>{net(kClosed)} << QStringList{"CALL_CLOSED"} << false << 0 << 0;
    // Payloads that are well framed but are not a JSON object are skipped and counted, and the
    // stream goes on.
    QTest::newRow("a payload that is no JSON is skipped, the next is read")
        << QList<QByteArray>{net("not json") + net(kReply)} << QStringList{"t1"} << false << 1 << 0;
    QTest::newRow("a JSON array is no message")
        << QList<QByteArray>{net("[1,2]") + net(kReply)} << QStringList{"t1"} << false << 1 << 0;
    // 0:, is a well-formed frame, so its empty payload is skipped rather than breaking the stream.
    QTest::newRow("an empty payload") << QList<QByteArray>{QByteArray("0:,") + net(kReply)} << QStringList{"t1"}
                                      << false << 1 << 0;
    QTest::newRow("a length of letters") << QList<QByteArray>{QByteArray("ab:{},")} << QStringList{} << true << 0 << 0;
    QTest::newRow("a negative length") << QList<QByteArray>{QByteArray("-5:{},")} << QStringList{} << true << 0 << 0;
    QTest::newRow("no length at all") << QList<QByteArray>{QByteArray(":{},")} << QStringList{} << true << 0 << 0;
    // An oversized length breaks the stream at once, before any payload bytes arrive.
    QTest::newRow("a length beyond any message")
        << QList<QByteArray>{QByteArray("99999999999:")} << QStringList{} << true << 0 << 0;
    // Eight digits with no colon already count as broken instead of waiting for more.
    QTest::newRow("digits that never end")
        << QList<QByteArray>{QByteArray("12345678")} << QStringList{} << true << 0 << 0;
    QTest::newRow("announced too long, refused before it is read")
        << QList<QByteArray>{QByteArray("2000000:")} << QStringList{} << true << 0 << 0;
    // No comma follows the fifth payload byte, so the stream breaks and the reply after it is
    // never read.
    QTest::newRow("shorter than announced: no comma where it must be")
        << QList<QByteArray>{QByteArray("5:{}},") + net(kReply)} << QStringList{} << true << 0 << 0;
    QTest::newRow("good messages before the break still come out")
        << QList<QByteArray>{net(kIncoming) + QByteArray("x:")} << QStringList{"CALL_INCOMING"} << true << 0 << 0;
    // Once the stream is broken, later reads yield nothing, even a whole frame.
    QTest::newRow("nothing more is taken after a break")
        << QList<QByteArray>{QByteArray("x"), net(kReply)} << QStringList{} << true << 0 << 0;
    // A 100000-byte payload in reads of 1000 bytes, so most reads end in the middle of the
    // payload.
    QTest::newRow("a large message in small reads") << [] {
        const QByteArray big = net(R"({"response":true,"token":"big","data":")" + QByteArray(100000, 'x') + "\"}");
        QList<QByteArray> reads;
        for (qsizetype i = 0; i < big.size(); i += 1000)
            reads.append(big.mid(i, 1000));
        return reads;
    }() << QStringList{"big"} << false << 0 << 0;
}

// Feeds every read in turn, records each message's type (or its token for a reply), then checks
// the reader's counters.
void TestNetstringReader::readsMessagesWhateverTheSlices()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, expected);
    QFETCH(bool, broken);
    QFETCH(int, skipped);
    QFETCH(int, pending);

    NetstringReader reader;
    QStringList got;
    for (const QByteArray& bytes : reads)
        for (const QJsonObject& message : reader.feed(bytes))
            got.append(message.contains("type") ? message.value("type").toString() : message.value("token").toString());
    QCOMPARE(got, expected);
    QCOMPARE(reader.broken(), broken);
    // error is set exactly when the stream is broken.
    QCOMPARE(reader.error().isEmpty(), !broken);
    QCOMPARE(reader.skipped(), skipped);
    QCOMPARE(int(reader.pending()), pending);
    if (broken) {
        // After a reset the reader reads a fresh stream again.
        reader.reset();
        const auto again = reader.feed(net(kReply));
        QCOMPARE(int(again.size()), 1);
    }
}

// Cuts the three-frame stream into three reads, at every first cut and at every seventh byte after
// it, so the cuts fall inside lengths, payloads and commas. Every split must give all three
// messages with nothing left pending.
void TestNetstringReader::everySplitPointGivesTheSameMessages()
{
    const QByteArray stream = net(kIncoming) + net(kReply) + net(kClosed);
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        for (qsizetype second = cut; second <= stream.size(); second += 7) {
            NetstringReader reader;
            int count = 0;
            count += int(reader.feed(stream.left(cut)).size());
            count += int(reader.feed(stream.mid(cut, second - cut)).size());
            const auto last = reader.feed(stream.mid(second));
            count += int(last.size());
            QVERIFY2(count == 3 && !reader.broken() && reader.pending() == 0,
                     qPrintable(QStringLiteral("cut at %1 and %2").arg(cut).arg(second)));
        }
    }
}

void TestNetstringReader::framedMessagesReadBack()
{
    // The token holds a non-ASCII letter, a comma and a colon, so the frame's length must count
    // encoded bytes for the command to read back equal.
    const QJsonObject command{{"command", "dial"}, {"params", "sip:+442079460018@127.0.0.1"}, {"token", "ü,:"}};
    const QByteArray framed = NetstringReader::frame(command);
    QVERIFY(framed.endsWith(','));
    NetstringReader reader;
    const auto messages = reader.feed(framed);
    QCOMPARE(int(messages.size()), 1);
    QCOMPARE(messages.front(), command);
}

// Runs the tests with a core application only.
QTEST_GUILESS_MAIN(TestNetstringReader)
#include "tst_netstring_reader.moc"
