/*
 * Checks who owns a measurement held by ZClassHasMeasurement and what its two views return. The
 * table-driven test builds a holder on a segment or on the length interface, then compares
 * measurement() with the pointer put in and measurementBase() with the same object seen as
 * ZMeasurement. The lifetime checks drop owners one by one and watch a weak pointer.
 */
#include <ZClassHasMeasurement.h>

#include <ISegmentLengthDefined.h>
#include <ZMeasurementSegment.h>

#include <QtTest/QTest>

#include <memory>

namespace {

// Being both a measurement and the interface, it lets the holder reach ZMeasurement from an
// interface pointer.
class LengthDefinedSegment : public ZMeasurementSegment, public ISegmentLengthDefined
{
};

// Has no ZMeasurement base, so measurementBase() must come back null although measurement() does
// not.
class LengthDefinedOnly : public ISegmentLengthDefined
{
};

} // namespace

class tst_ItemsHolder : public QObject
{
    Q_OBJECT

private slots:
    void views_data();
    void views();
    void copyKeepsMeasurementAlive();
};

void tst_ItemsHolder::views_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("null segment") << "null";
    QTest::newRow("segment") << "segment";
    QTest::newRow("length interface on a measurement") << "interface";
    QTest::newRow("length interface alone") << "interface only";
    QTest::newRow("null interface") << "null interface";
}

void tst_ItemsHolder::views()
{
    QFETCH(QString, kind);

    if (kind == "null" || kind == "segment") {
        const auto m = kind == "null" ? QSharedPointer<ZMeasurementSegment>()
                                      : QSharedPointer<ZMeasurementSegment>::create();
        const ZClassHasMeasurement<ZMeasurementSegment> holder(m);
        QCOMPARE(holder.measurement(), m);
        QCOMPARE(holder.measurementBase().data(), static_cast<ZMeasurement *>(m.data()));
        return;
    }

    QSharedPointer<ISegmentLengthDefined> m;
    ZMeasurement *asMeasurement = nullptr;
    if (kind == "interface") {
        // This second owner ends with the block, so that after m.reset() the holder alone keeps
        // the object alive.
        auto both = QSharedPointer<LengthDefinedSegment>::create();
        asMeasurement = both.data();
        m = both;
    } else if (kind == "interface only") {
        m = QSharedPointer<LengthDefinedOnly>::create();
    }
    // Deleting through the model's holder interface destroys the whole holder.
    std::unique_ptr<IZClassHasMeasurement> base(new ZClassHasMeasurement<ISegmentLengthDefined>(m));
    // Only base owns the holder, so this pointer dangles after base.reset().
    auto holder = static_cast<ZClassHasMeasurement<ISegmentLengthDefined> *>(base.get());
    QCOMPARE(holder->measurement(), m);
    QCOMPARE(base->measurementBase().data(), asMeasurement);
    if (asMeasurement) {
        // Both views share one reference count.
        const QWeakPointer<ISegmentLengthDefined> weak = m;
        m.reset();
        QVERIFY(!weak.isNull());
        base.reset();
        QVERIFY(weak.isNull());
    }
}

void tst_ItemsHolder::copyKeepsMeasurementAlive()
{
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    const QWeakPointer<ZMeasurementSegment> weak = m;
    auto holder = std::make_unique<ZClassHasMeasurement<ZMeasurementSegment>>(m);
    m.reset();
    QVERIFY(!weak.isNull());
    // Owners run from m, to m and holder, to holder, to holder and copy, to copy, to none.
    QSharedPointer<ZMeasurementSegment> copy = holder->measurement();
    holder.reset();
    QVERIFY(!weak.isNull());
    copy.reset();
    QVERIFY(weak.isNull());
}

QTEST_GUILESS_MAIN(tst_ItemsHolder)
#include "tst_items_holder.moc"
