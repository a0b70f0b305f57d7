/*
 * Checks the JSON tree writer and reader as a pair, then each of them on bad input. The writer
 * builds nested elements through matching beginElement and endElement calls, with keys and a value
 * set on the element that is open. The reader is a cursor: nextChild steps through siblings,
 * enterElement goes down a level, and leaveElement returns to the parent. Both report failure
 * through return values and hasError, so a caller can go on calling them after an error.
 */
#include <ZJsonTreeReader.h>
#include <ZJsonTreeWriter.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {
// Holds each byte value once, including zero and bytes that are not valid UTF-8, which a plain
// JSON string could not carry unchanged.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// camera{name=camera}
//   other{name=other} = "skip me"  with a child deep{name=zpfeatdata}
//   zpfeatdata{name=zpfeatdata} = all bytes
// second{}
QByteArray sampleDocument()
{
    ZJsonTreeWriter writer;
    writer.beginElement(QStringLiteral("camera"));
    writer.setKey(QStringLiteral("name"), QStringLiteral("camera"));
    writer.beginElement(QStringLiteral("other"));
    writer.setKey(QStringLiteral("name"), QStringLiteral("other"));
    writer.serializeValue(QStringLiteral("skip me ✓"));
    writer.beginElement(QStringLiteral("deep"));
    writer.setKey(QStringLiteral("name"), QStringLiteral("zpfeatdata"));
    // A decoy: it has the key the reading loop searches for, but one level too deep, so finding
    // these bytes means the reader went into a skipped element.
    writer.serializeValue(QByteArray("wrong one"));
    writer.endElement();
    writer.endElement();
    writer.beginElement(QStringLiteral("zpfeatdata"));
    writer.setKey(QStringLiteral("name"), QStringLiteral("zpfeatdata"));
    writer.serializeValue(allBytes());
    writer.endElement();
    writer.endElement();
    writer.beginElement(QStringLiteral("second"));
    writer.endElement();
    // An element left open counts as an error, so this is checked only after the last endElement.
    Q_ASSERT(!writer.hasError());
    return writer.toJson();
}
} // namespace

class tst_ZCoreSerial : public QObject
{
    Q_OBJECT

private slots:
    void roundTripAndNavigation()
    {
        ZJsonTreeReader reader(sampleDocument());
        QVERIFY(!reader.hasError());
        // A new reader stands before the first element, and nextChild has to be called before
        // anything can be read or entered.
        QVERIFY(!reader.hasElement());
        QVERIFY(!reader.enterElement()); // nothing current yet
        QVERIFY(reader.nextChild());
        QCOMPARE(reader.tag(), QStringLiteral("camera"));
        QCOMPARE(reader.key(QStringLiteral("name")), QStringLiteral("camera"));
        QVERIFY(reader.enterElement());

        // The loop a device runs over its element.
        QByteArray found;
        QStringList seen;
        while (reader.nextChild()) {
            seen.append(reader.tag());
            if (reader.key(QStringLiteral("name")) == QLatin1String("zpfeatdata"))
                QVERIFY(reader.deserializeValue(found));
            else
                reader.skipChild(); // its own zpfeatdata child must not be reached
        }
        // Two tags for two children: neither reading a value nor skipping moves the cursor past
        // the following sibling.
        QCOMPARE(seen, (QStringList{QStringLiteral("other"), QStringLiteral("zpfeatdata")}));
        QCOMPARE(found, allBytes());
        QVERIFY(reader.leaveElement());

        // Back on the camera element; its sibling follows.
        QCOMPARE(reader.tag(), QStringLiteral("camera"));
        QVERIFY(reader.nextChild());
        QCOMPARE(reader.tag(), QStringLiteral("second"));
        QVERIFY(!reader.hasKey(QStringLiteral("name")));
        // A missing key reads as an empty string, so only hasKey can tell it from a key that is
        // present but empty.
        QCOMPARE(reader.key(QStringLiteral("name")), QString());
        // Entering succeeds even without children, so it still has to be paired with leaveElement.
        QVERIFY(reader.enterElement()); // empty element
        QVERIFY(!reader.nextChild());
        QVERIFY(reader.leaveElement());
        QVERIFY(!reader.nextChild());
        QVERIFY(!reader.nextChild()); // stays at the end
        QVERIFY(!reader.leaveElement()); // the document level has no parent
    }

    void valuesAreTyped()
    {
        ZJsonTreeReader reader(sampleDocument());
        QVERIFY(reader.nextChild());
        QVERIFY(reader.enterElement());
        QVERIFY(reader.nextChild()); // "other", a string value
        QString text;
        QVERIFY(reader.deserializeValue(text));
        QCOMPARE(text, QStringLiteral("skip me ✓"));
        // The old content shows that a failed read clears its target rather than leaving it alone.
        // A caller that wants a default must set it after the failure.
        QByteArray bytes = "stale";
        QVERIFY(!reader.deserializeValue(bytes)); // not a byte array
        QVERIFY(bytes.isEmpty());
        // Leaving makes camera the current element again, and the next read is tried on it.
        reader.leaveElement();
        QVERIFY(!reader.deserializeValue(text)); // camera has no value
        QVERIFY(text.isEmpty());
    }

    void badDocuments_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("camera=1");
        // The cut falls inside the document, so the JSON never closes and cannot be parsed.
        QTest::newRow("truncated") << sampleDocument().left(60);
        QTest::newRow("array") << QByteArray("[1,2]");
        // This is valid JSON with an elements array, but without the format entry it is not
        // accepted as a tree.
        QTest::newRow("other object") << QByteArray(R"({"elements": []})");
        QTest::newRow("elements not an array") << QByteArray(R"({"format": "ztree", "elements": {}})");
    }
    void badDocuments()
    {
        QFETCH(QByteArray, json);
        ZJsonTreeReader reader(json);
        QVERIFY(reader.hasError());
        QVERIFY(!reader.errorString().isEmpty());
        // After a failed parse, navigation and reading just return false, so a loop over nextChild
        // ends at once.
        QVERIFY(!reader.nextChild());
        QVERIFY(!reader.enterElement());
        QByteArray value;
        QVERIFY(!reader.deserializeValue(value));
    }

    void damagedContentIsPassedOver()
    {
        // Non-object elements are skipped; a corrupt Base64 value reads as none.
        const QByteArray json = R"({"format": "ztree", "version": 1, "elements": [
            7, {"tag": "a", "keys": {"name": 3}, "value": {"bytes": "@@not base64@@"}},
            {"tag": "b", "children": "x"}]})";
        ZJsonTreeReader reader(json);
        // Damage inside the elements is not a document error; only the damaged piece is lost.
        QVERIFY(!reader.hasError());
        // The bare number 7 is passed over, so the first step already lands on "a".
        QVERIFY(reader.nextChild());
        QCOMPARE(reader.tag(), QStringLiteral("a"));
        // The key is present in the JSON, but its value is the number 3 and not a string, so it
        // counts as absent.
        QVERIFY(!reader.hasKey(QStringLiteral("name")));
        QByteArray value = "x";
        QVERIFY(!reader.deserializeValue(value));
        QVERIFY(value.isEmpty());
        QVERIFY(reader.nextChild());
        // The children entry is a string instead of an array. The element can be entered but
        // appears empty.
        QVERIFY(reader.enterElement());
        QVERIFY(!reader.nextChild());
    }

    void writerMisuseIsReported()
    {
        {
            ZJsonTreeWriter writer;
            // There is no open element to attach the key to.
            writer.setKey(QStringLiteral("k"), QStringLiteral("v"));
            QVERIFY(writer.hasError());
        }
        {
            ZJsonTreeWriter writer;
            writer.endElement();
            QVERIFY(writer.hasError());
        }
        {
            ZJsonTreeWriter writer;
            writer.beginElement(QStringLiteral("open"));
            // An open element is a passing error: toJson gives nothing until endElement closes it,
            // and then the writer is usable again.
            QVERIFY(writer.hasError());
            QVERIFY(writer.toJson().isEmpty());
            writer.endElement();
            QVERIFY(!writer.hasError());
            QVERIFY(!writer.toJson().isEmpty());
        }
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("device.json"));
        ZJsonTreeWriter writer;
        writer.beginElement(QStringLiteral("camera"));
        writer.serializeValue(QByteArray("abc"));
        writer.endElement();
        QVERIFY(writer.saveToFile(path));

        auto reader = ZJsonTreeReader::fromFile(path);
        QVERIFY(!reader->hasError());
        QVERIFY(reader->nextChild());
        QByteArray value;
        QVERIFY(reader->deserializeValue(value));
        QCOMPARE(value, QByteArray("abc"));

        // A reader object comes back even when the file cannot be opened, so callers check
        // hasError rather than the pointer.
        auto missing = ZJsonTreeReader::fromFile(dir.filePath(QStringLiteral("missing.json")));
        QVERIFY(missing->hasError());
        QVERIFY(!missing->nextChild());

        ZJsonTreeWriter into;
        // The writer does not create missing folders, and the failed save is also remembered in
        // hasError.
        QVERIFY(!into.saveToFile(dir.filePath(QStringLiteral("no/such/folder/x.json"))));
        QVERIFY(into.hasError());
    }
};

QTEST_GUILESS_MAIN(tst_ZCoreSerial)
#include "tst_zcore_serial.moc"
