/*
 * Keeps a legend's shown text in step with the shape it describes. A new template, a new parent or
 * a change of the parent's geometry leads to refreshDisplayText(), which fills the template afresh
 * and signals only a different result. The two connections belong to the current parent and are
 * replaced along with it.
 */
#include "ZMeasurementLegendBase.h"

#include <QtCore/QRegularExpression>

ZMeasurementLegendBase::ZMeasurementLegendBase() : ZClassHasNotches(ZM::NoNotch, ZM::Arrow, 8.0) {}

ZMeasurementLegendBase::~ZMeasurementLegendBase()
{
    // QObject would drop these connections only in its own destructor, after the strings that the
    // slot uses are gone.
    QObject::disconnect(m_parentConnection);
    QObject::disconnect(m_visibleConnection);
}

QString ZMeasurementLegendBase::plainText() const
{
    return m_plainText;
}

void ZMeasurementLegendBase::setPlainText(const QString &text)
{
    if (m_plainText == text)
        return;
    m_plainText = text;
    refreshDisplayText();
}

QString ZMeasurementLegendBase::displayText() const
{
    return m_displayText;
}

void ZMeasurementLegendBase::parentChanged(const QSharedPointer<ZMeasurement> &parent)
{
    QObject::disconnect(m_parentConnection);
    QObject::disconnect(m_visibleConnection);
    m_parentConnection = QMetaObject::Connection();
    m_visibleConnection = QMetaObject::Connection();
    if (parent) {
        // The text is refreshed first, so whoever follows parentGeometryUpdated() already reads
        // the new displayText().
        m_parentConnection = connect(parent.data(), &ZMeasurement::geometryUpdated, this, [this] {
            refreshDisplayText();
            emit parentGeometryUpdated();
        });
        m_visibleConnection = connect(parent.data(), &ZMeasurement::isLegendVisibleChanged, this,
                                      &ZMeasurement::setLegendVisible);
        // The connection reports later changes only, so the parent's present state is copied once
        // here.
        setLegendVisible(parent->isLegendVisible());
    }
    refreshDisplayText();
}

void ZMeasurementLegendBase::refreshDisplayText()
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\w+)%"));
    const QSharedPointer<ZMeasurement> p = parent();
    QString text;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(m_plainText);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Copies the plain text between two placeholders. For "L = %length% mm" the first pass
        // adds "L = ", and last then stands just after the second percent sign.
        text += QStringView(m_plainText).mid(last, match.capturedStart() - last);
        const QVariant value = p ? p->legendValue(match.captured(1)) : QVariant();
        if (!value.isValid())
            text += match.captured(0);
        else if (value.typeId() == QMetaType::Double)
            text += QString::number(value.toDouble(), 'f', 2);
        else
            text += value.toString();
        last = match.capturedEnd();
    }
    text += QStringView(m_plainText).mid(last);
    if (text == m_displayText)
        return;
    m_displayText = text;
    emit displayTextChanged(text);
}

void ZMeasurementLegendBase::notchChanged(Notch which)
{
    switch (which) {
    case Notch::Begin: emit beginNotchChanged(beginNotch()); break;
    case Notch::End: emit endNotchChanged(endNotch()); break;
    case Notch::Size: emit notchSizeChanged(notchSize()); break;
    }
}

void ZMeasurementLegendBase::notchGeometryChanged()
{
    emit geometryUpdated();
}
