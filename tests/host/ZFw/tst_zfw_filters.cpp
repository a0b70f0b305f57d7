#include <ZDocument.h>
#include <ZFilterGroup.h>

#include <QtCore/QTimer>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Counts what a filter was asked to do, across its clones.
struct Calls
{
    int starts = 0;
    int cancels = 0;
};

// Adds delta to every byte, later, from the event loop: a filter that works
// in the background the way script filters do.
class LaterFilter : public ZFilter
{
public:
    LaterFilter(int delta, std::shared_ptr<Calls> calls, ZElement *parent = nullptr)
        : ZFilter(parent), m_delta(delta), m_calls(std::move(calls))
    {
        m_timer.setSingleShot(true);
    }
    bool apply(QImage &, QString *error) override
    {
        *error = QStringLiteral("only in the background");
        return false;
    }
    void start(const QImage &image, Done done) override
    {
        ++m_calls->starts;
        m_timer.disconnect();
        connect(&m_timer, &QTimer::timeout, this, [this, image, done] {
            QImage out = image.copy();
            for (int y = 0; y < out.height(); ++y) {
                uchar *row = out.scanLine(y);
                for (int x = 0; x < out.width(); ++x)
                    row[x] = uchar(row[x] + m_delta);
            }
            done(out, QString());
        });
        m_timer.start(0);
    }
    void cancel() override
    {
        if (m_timer.isActive())
            ++m_calls->cancels;
        m_timer.stop();
    }
    QString title() const override { return QStringLiteral("Later"); }
    ZElement *clone(ZElement *parent) const override { return new LaterFilter(m_delta, m_calls, parent); }

private:
    int m_delta;
    std::shared_ptr<Calls> m_calls;
    QTimer m_timer;
};

class InvertFilter : public ZFilter
{
public:
    using ZFilter::ZFilter;
    bool apply(QImage &image, QString *) override
    {
        image.invertPixels();
        return true;
    }
    QString title() const override { return QStringLiteral("Invert"); }
    ZElement *clone(ZElement *parent) const override { return new InvertFilter(parent); }
};

class BrokenFilter : public ZFilter
{
public:
    using ZFilter::ZFilter;
    bool apply(QImage &, QString *error) override
    {
        *error = QStringLiteral("broken");
        return false;
    }
    QString title() const override { return QStringLiteral("Broken"); }
    ZElement *clone(ZElement *parent) const override { return new BrokenFilter(parent); }
};

QImage grey(int value)
{
    QImage image(6, 4, QImage::Format_Grayscale8);
    image.fill(uint(value));
    return image;
}

int value(const QImage &image)
{
    return image.isNull() ? -1 : image.constScanLine(0)[0];
}

} // namespace

// Filters that finish later: the document keeps its image until they are
// done, can stop them, and skips images that came in between.
class tst_ZFwFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filtersThatFinishNowApplyAtOnce()
    {
        ZDocument document(grey(100));
        auto *group = new ZFilterGroup;
        new InvertFilter(group);
        new BrokenFilter(group);
        document.setFilter(group);
        QVERIFY(!document.filtersRunning());
        QCOMPARE(value(document.image()), 155);
        QCOMPARE(document.filterError(), QStringLiteral("Broken: broken"));
        QVERIFY(document.runningWork().isEmpty());
    }

    void backgroundFiltersChainInOrder()
    {
        auto calls = std::make_shared<Calls>();
        ZDocument document(grey(100));
        QSignalSpy work(&document, &ZDocument::workChanged);
        auto *group = new ZFilterGroup;
        new InvertFilter(group);          // 155
        auto *inner = new ZFilterGroup(group);
        new LaterFilter(10, calls, inner); // 165
        new BrokenFilter(group);           // skipped
        new InvertFilter(group);           // 90
        document.setFilter(group);
        // Until they are done the document shows the image it had.
        QVERIFY(document.filtersRunning());
        QCOMPARE(value(document.image()), 100);
        QCOMPARE(document.runningWork(), QStringList({"Filters"}));
        QCOMPARE(work.count(), 1);
        QTRY_VERIFY(!document.filtersRunning());
        QCOMPARE(value(document.image()), 90);
        QCOMPARE(document.filterError(), QStringLiteral("Broken: broken"));
        QCOMPARE(calls->starts, 1);
        QCOMPARE(work.count(), 2);
        QVERIFY(document.runningWork().isEmpty());
    }

    void cancelKeepsTheImage()
    {
        auto calls = std::make_shared<Calls>();
        ZDocument document(grey(100));
        auto *group = new ZFilterGroup;
        new LaterFilter(10, calls, group);
        document.setFilter(group);
        QVERIFY(document.filtersRunning());
        document.cancelWork();
        QVERIFY(!document.filtersRunning());
        QCOMPARE(calls->cancels, 1);
        QVERIFY(document.filterError().startsWith(QLatin1String("Cancelled")));
        QTest::qWait(20);
        QCOMPARE(value(document.image()), 100);
        // Applied anew, they run again.
        document.setImage(grey(50));
        QTRY_VERIFY(!document.filtersRunning());
        QCOMPARE(value(document.image()), 60);
        QCOMPARE(document.filterError(), QString());
    }

    void imagesThatComeMeanwhileAreSkipped()
    {
        auto calls = std::make_shared<Calls>();
        ZDocument document(grey(0));
        auto *group = new ZFilterGroup;
        new LaterFilter(10, calls, group);
        document.setFilter(group);
        for (int v = 1; v <= 5; ++v)
            document.setImage(grey(v));
        QCOMPARE(calls->starts, 1);
        QCOMPARE(calls->cancels, 0);
        QTRY_COMPARE(value(document.image()), 15);
        QTRY_VERIFY(!document.filtersRunning());
        // The first image's result, then the latest one's; none in between.
        QCOMPARE(calls->starts, 2);
        QCOMPARE(document.sourceImage(), grey(5));
    }

    void newFiltersReplaceARunningOne()
    {
        auto calls = std::make_shared<Calls>();
        ZDocument document(grey(100));
        auto *slow = new ZFilterGroup;
        new LaterFilter(10, calls, slow);
        document.setFilter(slow);
        auto *quick = new ZFilterGroup;
        new InvertFilter(quick);
        document.setFilter(quick);
        QCOMPARE(calls->cancels, 1);
        QVERIFY(!document.filtersRunning());
        QCOMPARE(value(document.image()), 155);
        QTest::qWait(20);
        QCOMPARE(value(document.image()), 155);
    }

    void aDocumentThatGoesStopsItsFilters()
    {
        auto calls = std::make_shared<Calls>();
        auto document = std::make_unique<ZDocument>(grey(100));
        auto *group = new ZFilterGroup;
        new LaterFilter(10, calls, group);
        document->setFilter(group);
        document.reset();
        QCOMPARE(calls->cancels, 1);
        QTest::qWait(20);
    }
};

QTEST_MAIN(tst_ZFwFilters)
#include "tst_zfw_filters.moc"
