#include "ZDevicesDock.h"

#include "ZDocument.h"
#include "ZDocumentArea.h"
#include "ZDocumentWindow.h"
#include "ZImageFileReader.h"
#include "ZLiveView.h"

#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDevicePropertyDouble.h>
#include <ZDevicePropertyEnum.h>
#include <ZDevicePropertyInt.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const char exposureId[] = "ExposureTimeAbs";
const char pixelFormatId[] = "PixelFormat";
// The camera's gain, as a float where it has one, else as its raw integer.
const char gainIds[][9] = {"GainAbs", "GainRaw"};

ZDeviceProperty *gainOf(ZDevice *device)
{
    for (const char *id : gainIds) {
        if (ZDeviceProperty *property = device->getProperty(id))
            return property;
    }
    return nullptr;
}

} // namespace

ZDevicesDock::ZDevicesDock(ZDeviceManager *manager, ZDocumentArea *area, QWidget *parent)
    : ZDockWidget(tr("Devices"), parent), m_manager(manager), m_area(area)
{
    setObjectName(QStringLiteral("DevicesDock"));
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    m_list = new QListWidget(content);
    m_list->setObjectName(QStringLiteral("DevicesList"));
    layout->addWidget(m_list, 1);

    auto *buttons = new QHBoxLayout;
    m_live = new QPushButton(tr("Live view"), content);
    m_live->setObjectName(QStringLiteral("LiveViewButton"));
    m_start = new QPushButton(tr("Start"), content);
    m_start->setObjectName(QStringLiteral("StartButton"));
    m_stop = new QPushButton(tr("Stop"), content);
    m_stop->setObjectName(QStringLiteral("StopButton"));
    buttons->addWidget(m_live);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    layout->addLayout(buttons);

    auto *form = new QFormLayout;
    m_exposure = new QDoubleSpinBox(content);
    m_exposure->setObjectName(QStringLiteral("ExposureBox"));
    m_exposure->setSuffix(QStringLiteral(" µs"));
    m_exposure->setDecimals(0);
    m_gain = new QDoubleSpinBox(content);
    m_gain->setObjectName(QStringLiteral("GainBox"));
    m_pixelFormat = new QComboBox(content);
    m_pixelFormat->setObjectName(QStringLiteral("PixelFormatBox"));
    form->addRow(tr("Exposure"), m_exposure);
    form->addRow(tr("Gain"), m_gain);
    form->addRow(tr("Pixel format"), m_pixelFormat);
    layout->addLayout(form);
    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("DeviceError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00020"));
    m_error->hide();
    layout->addWidget(m_error);
    setWidget(content);

    connect(m_list, &QListWidget::currentRowChanged, this, &ZDevicesDock::showProperties);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { openLiveView(selectedDevice()); });
    connect(m_live, &QPushButton::clicked, this, [this] { openLiveView(selectedDevice()); });
    connect(m_start, &QPushButton::clicked, this, &ZDevicesDock::startSelected);
    connect(m_stop, &QPushButton::clicked, this, &ZDevicesDock::stopSelected);
    connect(m_exposure, &QDoubleSpinBox::editingFinished, this, [this] { setExposure(m_exposure->value()); });
    connect(m_gain, &QDoubleSpinBox::editingFinished, this, [this] { setGain(m_gain->value()); });
    connect(m_pixelFormat, &QComboBox::activated, this, &ZDevicesDock::setPixelFormat);
    if (manager) {
        // One row per device as it comes: thousands may arrive while the
        // window is in use.
        connect(manager, &ZDeviceManager::deviceAdded, this, &ZDevicesDock::addDevice);
        // After the live views have seen the removal.
        connect(manager, &ZDeviceManager::deviceRemoved, this, &ZDevicesDock::refresh, Qt::QueuedConnection);
    }
    refresh();
}

ZDevicesDock::~ZDevicesDock() = default;

QListWidget *ZDevicesDock::list() const
{
    return m_list;
}

ZDevice *ZDevicesDock::selectedDevice() const
{
    const int row = m_list->currentRow();
    if (!m_manager || row < 0)
        return nullptr;
    const QList<ZDevice *> devices = m_manager->devices();
    return row < devices.size() ? devices.at(row) : nullptr;
}

void ZDevicesDock::addDevice(ZDevice *device)
{
    if (!m_manager || !device)
        return;
    // The manager appends its devices, so the rows follow them; a removal
    // rebuilds the list.
    connect(device, &ZDevice::streamError, this, &ZDevicesDock::onStreamError, Qt::UniqueConnection);
    connect(device, &ZDevice::streamingChanged, this, &ZDevicesDock::onStreamingChanged, Qt::UniqueConnection);
    m_list->addItem(
        QStringLiteral("%1 (%2)").arg(QString::fromUtf8(device->model()), QString::fromUtf8(device->serial())));
    if (m_list->currentRow() < 0) {
        m_list->setCurrentRow(0);
        showProperties();
    }
}

void ZDevicesDock::refresh()
{
    const int row = m_list->currentRow();
    m_list->clear();
    if (m_manager) {
        for (ZDevice *device : m_manager->devices()) {
            connect(device, &ZDevice::streamError, this, &ZDevicesDock::onStreamError, Qt::UniqueConnection);
            connect(device, &ZDevice::streamingChanged, this, &ZDevicesDock::onStreamingChanged,
                    Qt::UniqueConnection);
        }
        for (ZDevice *device : m_manager->devices())
            m_list->addItem(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(device->model()),
                                                          QString::fromUtf8(device->serial())));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(qBound(0, row, m_list->count() - 1));
    showProperties();
}

ZLiveView *ZDevicesDock::liveView(ZDevice *device) const
{
    if (!m_area || !device)
        return nullptr;
    for (ZDocumentWindow *window : m_area->documentWindows()) {
        ZLiveView *view = ZLiveView::of(window->document());
        if (view && view->device() == device)
            return view;
    }
    return nullptr;
}

ZDocumentWindow *ZDevicesDock::openLiveView(ZDevice *device)
{
    if (!device || !m_area)
        return nullptr;
    if (ZLiveView *view = liveView(device)) {
        auto *window = qobject_cast<ZDocumentWindow *>(view->document()->parent());
        if (window)
            m_area->setActiveSubWindow(window);
        view->start();
        return window;
    }
    // A placeholder until the first frame, of the camera's mode size where it
    // tells one.
    const ZDeviceMode mode = device->currentMode();
    QSize size(mode.width(), mode.height());
    // Nothing larger than an image could be: the first frame sets the size.
    const int maxSide = ZImageFileReader::maxImageSide();
    if (size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        size = QSize(640, 480);
    QImage placeholder(size, QImage::Format_Grayscale8);
    placeholder.fill(0);
    auto document = std::make_unique<ZDocument>(placeholder);
    ZDocument *raw = document.get();
    auto *view = new ZLiveView(device, raw, m_manager);
    ZDocumentWindow *window = m_area->openDocument(std::move(document));
    window->setWindowTitle(tr("Live: %1 (%2)").arg(QString::fromUtf8(device->model()),
                                                   QString::fromUtf8(device->serial())));
    view->start();
    showProperties();
    return window;
}

QString ZDevicesDock::streamErrorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void ZDevicesDock::onStreamError(const QString &message)
{
    auto *device = qobject_cast<ZDevice *>(sender());
    if (!device)
        return;
    m_errorDevice = device;
    m_error->setText(QStringLiteral("%1 (%2): %3")
                         .arg(QString::fromUtf8(device->model()), QString::fromUtf8(device->serial()), message));
    m_error->show();
}

void ZDevicesDock::onStreamingChanged(bool streaming)
{
    // A stream that runs again has left its error behind.
    if (streaming && sender() && sender() == m_errorDevice) {
        m_errorDevice.clear();
        m_error->clear();
        m_error->hide();
    }
}

void ZDevicesDock::startSelected()
{
    ZDevice *device = selectedDevice();
    if (!device)
        return;
    if (ZLiveView *view = liveView(device))
        view->start();
    else
        openLiveView(device);
}

void ZDevicesDock::stopSelected()
{
    if (ZDevice *device = selectedDevice())
        device->stopStream();
}

void ZDevicesDock::showProperties()
{
    m_updating = true;
    ZDevice *device = selectedDevice();
    m_live->setEnabled(device);
    m_start->setEnabled(device);
    m_stop->setEnabled(device);
    auto *exposure = device ? qobject_cast<ZDevicePropertyDouble *>(device->getProperty(exposureId)) : nullptr;
    m_exposure->setEnabled(exposure);
    if (exposure) {
        m_exposure->setRange(exposure->minValue(), exposure->maxValue());
        m_exposure->setValue(exposure->value());
    }
    ZDeviceProperty *gain = device ? gainOf(device) : nullptr;
    m_gain->setEnabled(gain);
    if (auto *g = qobject_cast<ZDevicePropertyDouble *>(gain)) {
        m_gain->setDecimals(2);
        m_gain->setRange(g->minValue(), g->maxValue());
        m_gain->setValue(g->value());
    } else if (auto *g = qobject_cast<ZDevicePropertyInt *>(gain)) {
        m_gain->setDecimals(0);
        m_gain->setRange(g->minValue(), g->maxValue());
        m_gain->setValue(g->value());
    }
    m_pixelFormat->clear();
    auto *format = device ? qobject_cast<ZDevicePropertyEnum *>(device->getProperty(pixelFormatId)) : nullptr;
    m_pixelFormat->setEnabled(format);
    if (format) {
        for (const ZEnumerationItem &item : format->enumeration().items())
            m_pixelFormat->addItem(item.caption().isEmpty() ? item.name() : item.caption(), item.id());
        m_pixelFormat->setCurrentIndex(m_pixelFormat->findData(format->value()));
    }
    m_updating = false;
}

void ZDevicesDock::setExposure(double value)
{
    ZDevice *device = selectedDevice();
    if (m_updating || !device)
        return;
    if (auto *exposure = qobject_cast<ZDevicePropertyDouble *>(device->getProperty(exposureId)))
        exposure->setValue(value);
    showProperties();
}

void ZDevicesDock::setGain(double value)
{
    ZDevice *device = selectedDevice();
    if (m_updating || !device)
        return;
    ZDeviceProperty *gain = gainOf(device);
    if (auto *g = qobject_cast<ZDevicePropertyDouble *>(gain))
        g->setValue(value);
    else if (auto *g = qobject_cast<ZDevicePropertyInt *>(gain))
        g->setValue(int(qRound(value)));
    showProperties();
}

void ZDevicesDock::setPixelFormat(int index)
{
    ZDevice *device = selectedDevice();
    if (m_updating || !device || index < 0)
        return;
    auto *format = qobject_cast<ZDevicePropertyEnum *>(device->getProperty(pixelFormatId));
    if (!format)
        return;
    // Most cameras take a new pixel format only while they do not stream.
    const bool streaming = device->isStreaming();
    if (streaming)
        device->stopStream();
    format->setValue(m_pixelFormat->itemData(index).toUuid());
    if (streaming)
        device->startStream();
    showProperties();
}
