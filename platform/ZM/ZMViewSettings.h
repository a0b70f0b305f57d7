#pragma once

#include "zm_global.h"

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPen>

class ZMViewSettingsPrivate;

// How a tool draws its new measurements and their legends. Each tool has its
// own subclass; initialize() is called once after creation and fills in the
// tool's values.
class ZM_EXPORT ZMViewSettings : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMViewSettings();
    ~ZMViewSettings() override;

    virtual void initialize();
    bool isInitialized() const;

    QPen pen() const;
    void setPen(const QPen &pen);
    QBrush brush() const;
    void setBrush(const QBrush &brush);
    QColor background() const;
    void setBackground(const QColor &color);
    bool showLegend() const;
    void setShowLegend(bool show);
    int notchSize() const;
    void setNotchSize(int size);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);

    int legendNotchSize() const;
    void setLegendNotchSize(int size);
    QFont legendFont() const;
    void setLegendFont(const QFont &font);
    QPen legendPen() const;
    void setLegendPen(const QPen &pen);
    QColor legendPenColor() const;
    QColor legendBackground() const;
    void setLegendBackground(const QColor &color);
    // The legend text template, with %key% placeholders.
    QString macro() const;
    void setMacro(const QString &macro);

private:
    Q_DECLARE_PRIVATE(ZMViewSettings)
    QScopedPointer<ZMViewSettingsPrivate> d_ptr;
};

namespace ZM {
// A new, parentless view-settings object of the named class; null (with a
// warning) for an unknown name.
ZM_EXPORT ZMViewSettings *createViewSettings(const QString &className);
} // namespace ZM
