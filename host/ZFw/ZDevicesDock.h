#pragma once

#include "zfw_global.h"

#include <ZDockWidget.h>

#include <QtCore/QPointer>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class ZDevice;
class ZDeviceManager;
class ZDocumentArea;
class ZDocumentWindow;
class ZLiveView;

// The devices of the loaded device plug-ins. Choosing one (a double click,
// or Live view) opens a live-view document of it; Start and Stop run its
// stream, and exposure, gain and pixel format are set on the camera. A stream
// that cannot start, or a grab that ends on an error, is told in the dock.
class ZFW_EXPORT ZDevicesDock : public ZDockWidget
{
    Q_OBJECT

public:
    ZDevicesDock(ZDeviceManager *manager, ZDocumentArea *area, QWidget *parent = nullptr);
    ~ZDevicesDock() override;

    QListWidget *list() const;
    ZDevice *selectedDevice() const;
    // Opens (or activates) the live view of the device and starts its stream.
    ZDocumentWindow *openLiveView(ZDevice *device);
    ZLiveView *liveView(ZDevice *device) const;
    // The last stream error shown, "<model> (<serial>): <why>"; empty when
    // there is none.
    QString streamErrorText() const;

public Q_SLOTS:
    void refresh();
    void startSelected();
    void stopSelected();

private:
    void showProperties();
    void setExposure(double value);
    void setGain(double value);
    void setPixelFormat(int index);
    void addDevice(ZDevice *device);
    void onStreamError(const QString &message);
    void onStreamingChanged(bool streaming);

    QPointer<ZDeviceManager> m_manager;
    QPointer<ZDocumentArea> m_area;
    QListWidget *m_list;
    QPushButton *m_live;
    QPushButton *m_start;
    QPushButton *m_stop;
    QDoubleSpinBox *m_exposure;
    QDoubleSpinBox *m_gain;
    QComboBox *m_pixelFormat;
    QLabel *m_error;
    QPointer<ZDevice> m_errorDevice;
    bool m_updating = false;
};
