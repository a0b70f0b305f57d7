#include "ZPDeviceRegister.h"

#include "ZPDevice.h"
#include "ZPLog.h"

#include <pylon/PylonIncludes.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QMutex>
#include <QtCore/QPointer>

#include <cstdlib>

#define ZPRLOG ZPLOG(ZP_SOURCE_REGISTER)

class ZPDeviceRegisterPrivate
{
public:
    // The devices handed out that still exist (the framework owns them).
    // The framework may enumerate on a thread of its own.
    QMutex mutex;
    // The devices handed out that still exist (the framework owns them).
    QList<QPointer<ZPDevice>> devices;

    bool hasDevice(const Pylon::CDeviceInfo &info)
    {
        QMutexLocker lock(&mutex);
        devices.removeAll(QPointer<ZPDevice>());
        for (const QPointer<ZPDevice> &device : std::as_const(devices)) {
            const Pylon::CDeviceInfo &known = device->GetDeviceInfo();
            if (known.GetSerialNumber() == info.GetSerialNumber()
                && known.GetDeviceClass() == info.GetDeviceClass())
                return true;
        }
        return false;
    }
};

ZPDeviceRegister::ZPDeviceRegister() : d(std::make_unique<ZPDeviceRegisterPrivate>())
{
    setId("PylonDeviceRegister");
    ZPRLOG << "BT set terminate";
    // pylon looks for its transport-layer producers in the program's folder.
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    // Set before PylonInitialize(), so that the path is in place when pylon starts.
    qputenv("GENICAM_GENTL64_PATH", QByteArray(folder.c_str()));
    try {
        Pylon::PylonInitialize();
    } catch (const GenICam::GenericException &e) {
        ZPRLOG << "Exception PylonInitialize:" << e.GetDescription();
    } catch (...) {
        ZPRLOG << "Exception";
    }
}

ZPDeviceRegister::~ZPDeviceRegister()
{
    try {
        // Nothing may escape from here, because an exception leaving a destructor ends the
        // program.
        Pylon::PylonTerminate(true);
    } catch (const GenICam::GenericException &e) {
        ZPRLOG << "Exception terminate:" << e.GetDescription();
    } catch (...) {
    }
}

QList<ZDevice *> ZPDeviceRegister::aliveDevices()
{
    QList<ZDevice *> result;
    try {
        ZPRLOG << "Enter pylon load";
        Pylon::DeviceInfoList_t devices;
        devices.clear();
        ZPRLOG << "Devices size:" << int(devices.size());
        Pylon::CTlFactory &factory = Pylon::CTlFactory::GetInstance();
        ZPRLOG << "Get instance TL";
        ZPRLOG << "Enumerate :" << int(devices.size());
        Pylon::TlInfoList_t layers;
        const int n = factory.EnumerateTls(layers);
        ZPRLOG << "TLS size:" << n;
        for (int i = 0; i < n && size_t(i) < layers.size(); ++i) {
            const Pylon::CTlInfo &info = layers[size_t(i)];
            ZPRLOG << "TL:" << info.GetDeviceClass().c_str() << info.GetFriendlyName().c_str()
                   << info.GetFullName().c_str() << info.GetVendorName().c_str();
            const QString cls = QString::fromLocal8Bit(info.GetDeviceClass().c_str());
            ZPRLOG << "TLC:" << cls << (cls != QLatin1String("BaslerUsb")) << (cls != QLatin1String("BaslerGigE"));
            if (cls != QLatin1String("BaslerUsb") && cls != QLatin1String("BaslerGigE"))
                continue;
            try {
                ZPRLOG << "Create TL:" << cls << info.GetVendorName().c_str() << info.IsUserProvided();
                Pylon::ITransportLayer *layer = factory.CreateTl(info);
                if (!layer)
                    throw GenICam::RuntimeException("Cannot create the transport layer.", __FILE__, __LINE__);
                layer->EnumerateDevices(devices, true);
                Pylon::InterfaceInfoList_t interfaces;
                layer->EnumerateInterfaces(interfaces, true);
                ZPRLOG << "Ifaces size:" << int(interfaces.size());
                for (const Pylon::CInterfaceInfo &iface : interfaces)
                    ZPRLOG << "Iface:" << iface.GetDeviceClass().c_str() << iface.GetFriendlyName().c_str()
                           << iface.GetFullName().c_str();
            } catch (const GenICam::GenericException &e) {
                ZPRLOG << "Exception:" << e.GetDescription();
            } catch (...) {
                ZPRLOG << "Unknown exception";
            }
        }
        for (const Pylon::CDeviceInfo &info : devices) {
            if (enumerationCancelled())
                break;
            try {
                Pylon::EDeviceAccessiblityInfo accessibility = Pylon::Accessibility_Unknown;
                const Pylon::AccessModeSet modes = Pylon::Control | Pylon::Stream | Pylon::Event;
                if (!factory.IsDeviceAccessible(info, modes, &accessibility)) {
                    if (accessibility == Pylon::Accessibility_OpenedExclusively
                        || accessibility == Pylon::Accessibility_Opened)
                        ZPRLOG << "Already ex. opened" << info.GetFullName().c_str() << info.GetFriendlyName().c_str();
                    throw GenICam::RuntimeException("Failed to get control.", __FILE__, __LINE__);
                }
                if (!info.IsDeviceClassAvailable()) {
                    ZPRLOG << "Failed to get class";
                    continue;
                }
                if (!info.IsSerialNumberAvailable()) {
                    ZPRLOG << "Failed to get serial";
                    continue;
                }
                if (d->hasDevice(info)) {
                    ZPRLOG << "Already a device:" << info.GetFullName().c_str();
                    continue;
                }
                ZPRLOG << info.GetDeviceClass().c_str() << info.GetFriendlyName().c_str();
                ZPDevice *device = new ZPDevice(factory.CreateDevice(info));
                connect(device, &ZPDevice::removed, device,
                        [this, device]() {
                            ZPRLOG << "Prepare device remove";
                            removeDevice(device);
                            ZPRLOG << "Removal complete";
                        },
                        Qt::DirectConnection);
                result.append(device);
                {
                    QMutexLocker lock(&d->mutex);
                    d->devices.append(device);
                }
                qDebug() << "Found device:" << device->deviceId(false);
                // Shown now, not after the last camera.
                Q_EMIT deviceFound(device);
            } catch (const GenICam::GenericException &e) {
                ZPRLOG << "Generic genapi exception:" << e.GetDescription();
            } catch (const std::exception &e) {
                ZPRLOG << "Exception:" << e.what();
            } catch (...) {
            }
        }
    } catch (const std::exception &e) {
        ZPRLOG << "Exception:" << e.what();
    } catch (...) {
        ZPRLOG << "[Pylon] unknown exception";
    }
    return result;
}
