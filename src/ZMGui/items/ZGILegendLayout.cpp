/*
 * Gives a new legend its look and a first size while no value is known yet. setupLegend copies the
 * look from the view settings; setupLegendRect then measures the template in the legend's font, so
 * the font has to be in place before it runs. Sizes go into one process-wide cache, and its lookup
 * key is a shared scratch object without a lock, which limits use to one thread at a time.
 */
#include "ZGILegendLayout.h"

#include <ZMViewSettings.h>
#include <ZMeasurementLegendBase.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QRectF>
#include <QtCore/QRegularExpression>
#include <QtGui/QTextDocument>

#include <utility>

namespace ZM {

RectHash::RectHash() = default;
RectHash::RectHash(const RectHash &other) = default;
RectHash::RectHash(RectHash &&other) noexcept = default;
RectHash &RectHash::operator=(const RectHash &other) = default;

// The font and class name are swapped, so the source ends up with this object's former ones; the
// length is just copied.
RectHash &RectHash::operator=(RectHash &&other) noexcept
{
    textLength = other.textLength;
    font.swap(other.font);
    className.swap(other.className);
    return *this;
}

RectHash::~RectHash() = default;

QString RectHash::toQString() const
{
    return QString::number(textLength) + QLatin1Char('_') + font.toString() + QLatin1Char('_') + className;
}

// Hashes the same three parts that operator== compares, joined into one string.
uint qHash(RectHash key)
{
    return uint(::qHash(QStringView(key.toQString()), 0));
}

bool operator==(RectHash a, RectHash b)
{
    return a.textLength == b.textLength && a.font == b.font && a.className == b.className;
}

namespace {

struct LegendSizeCache
{
    QHash<RectHash, QRectF> sizes;
    RectHash key;
};

void clearLegendSizeCache();

// Created on first use. The fonts it holds are let go of when the application
// object goes, while the font system still exists.
LegendSizeCache &legendSizeCache()
{
    static LegendSizeCache *cache = [] {
        // Registered together with the creation, so it happens once. The cache object itself is
        // not deleted; the routine just empties it.
        qAddPostRoutine(clearLegendSizeCache);
        return new LegendSizeCache;
    }();
    return *cache;
}

void clearLegendSizeCache()
{
    LegendSizeCache &cache = legendSizeCache();
    cache.sizes.clear();
    // The scratch key holds a font of its own, which emptying the map would leave alive.
    cache.key = RectHash();
}

} // namespace

void setupLegend(QSharedPointer<ZMeasurementLegendBase> legend, QPointer<ZMViewSettings> viewSettings)
{
    if (!legend || !viewSettings)
        return;
    legend->setBrush(QBrush(viewSettings->legendBackground(), Qt::SolidPattern));
    QPen pen = viewSettings->legendPen();
    // Join and cap replace whatever the settings' pen carries; its other properties are kept.
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    legend->setPen(pen);
    legend->setFont(viewSettings->legendFont());
    legend->setNotchSize(double(viewSettings->legendNotchSize()));
    legend->setVisible(viewSettings->showLegend());
    legend->setTextColor(viewSettings->legendPenColor());
}

void setupLegendRect(QSharedPointer<ZMeasurementLegendBase> legend)
{
    if (!legend)
        return;
    static const QRegularExpression placeholder(QStringLiteral("%(\\w+)%"));
    QString text = legend->plainText();
    text.replace(placeholder, QStringLiteral("XXXXXX"));

    LegendSizeCache &cache = legendSizeCache();
    RectHash &key = cache.key;
    key.font = legend->font();
    // Counted after the replacement: "L = %length% mm" becomes "L = XXXXXX mm", which gives 13.
    key.textLength = int(text.simplified().size());
    key.className = QString::fromLatin1(legend->metaObject()->className());

    auto it = cache.sizes.constFind(key);
    if (it == cache.sizes.constEnd()) {
        QTextDocument document;
        document.setDefaultFont(legend->font());
        document.setPlainText(text);
        // The margin lies on all four sides, so it adds 12 to both width and height. No text width
        // is set, so lines are not wrapped.
        document.setDocumentMargin(6);
        it = cache.sizes.insert(key, QRectF(QPointF(0, 0), document.size()));
    }
    const QRectF rect = it.value();
    legend->setRect(rect);
    legend->setTransformOriginPoint(rect.center());
}

} // namespace ZM
