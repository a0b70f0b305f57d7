#include "ZAnalysisResultText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

// A copy with at most limit entries in every map and list; *dropped counts
// what was left out.
QVariant shorten(const QVariant &value, int limit, qint64 *dropped)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QVariantMap out;
        int n = 0;
        for (auto it = map.cbegin(); it != map.cend(); ++it, ++n) {
            if (n >= limit) {
                *dropped += map.size() - limit;
                break;
            }
            out.insert(it.key(), shorten(it.value(), limit, dropped));
        }
        return out;
    }
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        const QVariantList list = value.toList();
        QVariantList out;
        for (int i = 0; i < list.size(); ++i) {
            if (i >= limit) {
                *dropped += list.size() - limit;
                break;
            }
            out.append(shorten(list.at(i), limit, dropped));
        }
        return out;
    }
    return value;
}

QString format(const QVariantMap &values, int limit, QJsonDocument::JsonFormat style)
{
    qint64 dropped = 0;
    const QVariantMap shown = shorten(values, limit, &dropped).toMap();
    QString text = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(shown)).toJson(style)).trimmed();
    if (dropped > 0)
        text += QLatin1Char(' ')
                + QCoreApplication::translate("ZAnalysisResultText", "and %1 more").arg(dropped);
    return text;
}

} // namespace

QString ZAnalysisResultText::compact(const QVariantMap &values, int limit)
{
    return format(values, limit, QJsonDocument::Compact);
}

QString ZAnalysisResultText::indented(const QVariantMap &values, int limit)
{
    return format(values, limit, QJsonDocument::Indented);
}
