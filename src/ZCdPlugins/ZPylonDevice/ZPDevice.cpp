#include "ZPDevice.h"

#include "ZPAction.h"
#include "ZPBooleanProperty.h"
#include "ZPConfigurationHandler.h"
#include "ZPDoubleProperty.h"
#include "ZPEnumProperty.h"
#include "ZPIntProperty.h"
#include "ZPLog.h"
#include "ZPPropertyGroup.h"
#include "ZPStringProperty.h"

#include <ZAbstractReader.h>
#include <ZAbstractWriter.h>
#include <ZCD.h>

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <new>

namespace {

// Written as the element's key and matched again on reading, so with a changed value already saved
// feature data would be skipped.
const char kFeatureData[] = "zpfeatdata";

// Categories that are not shown as groups. The tenth has a trailing blank.
const QSet<QString> &skippedCategories()
{
    // Compared with the camera's display names character by character, before translation, so
    // spelling and blanks have to stay exactly as they are.
    static const QSet<QString> names = {
        QStringLiteral("Chunk Data Streams"),     QStringLiteral("Digital I/O Controls"),
        QStringLiteral("User Defined Values"),    QStringLiteral("Configuration Sets"),
        QStringLiteral("Exposure End Event Data"), QStringLiteral("Expert Feature Access"),
        QStringLiteral("Auto Function AOIs"),     QStringLiteral("File Access Control"),
        QStringLiteral("Sequence Control"),       QStringLiteral("LUT Controls "),
        QStringLiteral("Events Generation"),      QStringLiteral("Counter and Timer Controls"),
        QStringLiteral("Chunk Data"),
    };
    return names;
}

} // namespace

ZPDevice::ZPDevice(Pylon::IPylonDevice *device)
    : ZDevice(nullptr), Pylon::CInstantCamera(device, Pylon::Cleanup_Delete), m_grabThread(this)
{
    // Without a parent, because Cleanup_Delete makes pylon the owner; a QObject parent would
    // delete it a second time.
    auto *handler = new ZPConfigurationHandler(GetDeviceInfo());
    // An automatic connection is decided at each emission: a removal reported on a pylon thread is
    // queued to this object's thread.
    connect(handler, &ZPConfigurationHandler::removed, this, &ZPDevice::removed, Qt::AutoConnection);
    // Registered before Open(), so the opening events reach the log too.
    RegisterConfiguration(handler, Pylon::RegistrationMode_Append, Pylon::Cleanup_Delete);
    setProcessImage(false);
    MaxNumBuffer.SetValue(50);
    // Only GigE transport layers have a heartbeat; a camera without one (USB)
    // is opened all the same. Left closed, it would be offered again by every
    // refresh and become a second device that cannot stream.
    try {
        GenApi::CIntegerPtr heartbeat(GetTLNodeMap().GetNode("HeartbeatTimeout"));
        if (heartbeat.IsValid())
            heartbeat->SetValue(3000, true);
    } catch (...) {
    }
    // A failed opening does not escape the constructor: the object then exists with a closed
    // camera, and the methods that need the camera have to cope with that.
    try {
        Open();
    } catch (...) {
    }
}

ZPDevice::~ZPDevice()
{
    // The properties reach nodes of the camera, which goes before the base
    // that holds them.
    clearProperties();
    // Grabbing and the grab thread end before the camera closes, so no
    // retrieval runs against a closing camera.
    try {
        // Each step has its own try block, so a failure to stop does not prevent closing, and no
        // exception leaves the destructor, which would end the program.
        StopGrabbing();
    } catch (...) {
    }
    m_grabThread.tryStop();
    try {
        Close();
    } catch (...) {
    }
}

QByteArray ZPDevice::tryGetModel() const
{
    // Taken from the device information and not from the node map, so the camera need not be open.
    // QByteArray copies the characters before the temporary string goes.
    return QByteArray(GetDeviceInfo().GetModelName().c_str());
}

QByteArray ZPDevice::tryGetSerial() const
{
    return QByteArray(GetDeviceInfo().GetSerialNumber().c_str());
}

bool ZPDevice::tryConnect()
{
    // The camera is opened by the constructor and closed by the destructor, so connecting and
    // disconnecting have nothing to do and report success.
    return true;
}

bool ZPDevice::tryDisconnect()
{
    return true;
}

bool ZPDevice::trySetCurrentMode(const ZDeviceMode &)
{
    // tryGetModes() offers at most one mode, so there is nothing to switch; the argument is
    // ignored.
    return true;
}

bool ZPDevice::tryStartStream()
{
    try {
        StartGrabbing(Pylon::GrabStrategy_OneByOne, Pylon::GrabLoop_ProvidedByUser);
        ZPLOG(ZP_SOURCE_DEVICE) << "Set Grab engine PRIO:" << InternalGrabEngineThreadPriority.GetMax();
        ZPLOG(ZP_SOURCE_DEVICE) << "Set Grab loop PRIO:" << GrabLoopThreadPriority.GetMax();
        m_grabThread.tryStart();
        return IsGrabbing();
    } catch (const GenICam::GenericException &e) {
        qDebug() << "Exception while start stream:" << e.what();
        reportStreamError(QString::fromLocal8Bit(e.GetDescription()));
    } catch (const std::bad_alloc &e) {
        qDebug() << "Exception while start stream:" << e.what();
        reportStreamError(QStringLiteral("There is not enough memory to start the stream."));
    } catch (const std::exception &e) {
        qDebug() << "Exception while start stream:" << e.what();
        reportStreamError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
    }
    return false;
}

bool ZPDevice::tryStopStream()
{
    bool ok = false;
    try {
        StopGrabbing();
        ok = true;
    } catch (const std::exception &e) {
        qDebug() << "Exception while stop stream:" << e.what();
    } catch (...) {
    }
    // The grab thread ends even when pylon failed to stop (a camera that went
    // away): left running, it would keep retrying a dead camera.
    m_grabThread.tryStop();
    try {
        // Success needs both a stop that did not throw and a camera that no longer grabs. The
        // query has its own try block because a lost camera may make it throw as well.
        return ok && !IsGrabbing();
    } catch (...) {
    }
    return false;
}

ZDeviceMode ZPDevice::tryGetCurrentMode()
{
    try {
        // A missing node gives an empty pointer, and GenApi throws when it is dereferenced, so a
        // camera without Width or Height ends in a handler below and yields a default mode.
        GenApi::CIntegerPtr width(GetNodeMap().GetNode("Width"));
        GenApi::CIntegerPtr height(GetNodeMap().GetNode("Height"));
        return ZDeviceMode(int(width->GetValue()), int(height->GetValue()), QStringLiteral("Single Mode"), 24);
    } catch (const std::exception &e) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Exception:" << e.what();
    } catch (...) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Unknown exception";
    }
    return ZDeviceMode();
}

QList<ZDeviceMode> ZPDevice::tryGetModes()
{
    try {
        GenApi::CIntegerPtr width(GetNodeMap().GetNode("Width"));
        GenApi::CIntegerPtr height(GetNodeMap().GetNode("Height"));
        // Uses the largest size the nodes allow, where tryGetCurrentMode() uses the size in force.
        // With a maximum of 1920 by 1080 and a present setting of 640 by 480, this gives 1920 by
        // 1080 and the other 640 by 480.
        return {ZDeviceMode(int(width->GetMax()), int(height->GetMax()), QStringLiteral("Single Mode"), 24)};
    } catch (const std::exception &e) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Exception:" << e.what();
    } catch (...) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Unknown exception";
    }
    return {};
}

// Makes one property for each readable, visible feature node of a supported type. If the node list
// cannot be fetched, the result is empty.
QList<ZDeviceProperty *> ZPDevice::tryGetProperties()
{
    QList<ZDeviceProperty *> result;
    GenApi::NodeList_t nodes;
    try {
        GetNodeMap().GetNodes(nodes);
    } catch (const std::exception &e) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Exception:" << e.what();
        return result;
    }
    qDebug() << "Add nodes begin";
    for (GenApi::INode *node : nodes) {
        // A node that fails is left out; the others still make properties.
        try {
            const QByteArray id(node->GetName(false).c_str());
            const QString caption = QString(QByteArray(node->GetDisplayName().c_str()));
            // Only readable nodes pass; write-only, unavailable and unimplemented ones are
            // dropped. The mode is sampled now, so a node that becomes available later appears
            // only when the list is built again.
            const GenApi::EAccessMode access = node->GetAccessMode();
            if (access != GenApi::RO && access != GenApi::RW)
                continue;
            // Guru is the highest level meant for users, so this drops the nodes marked invisible,
            // along with those that are not features.
            if (node->GetVisibility() > GenApi::Guru || !node->IsFeature())
                continue;
            ZDeviceProperty *property = nullptr;
            ZPNodeBinding *binding = nullptr;
            switch (node->GetPrincipalInterfaceType()) {
            case GenApi::intfIInteger: {
                // The concrete pointer is kept because it converts to two unrelated bases: the
                // property for the framework and the binding for the callback.
                auto *p = new ZPIntProperty(id, caption, node);
                property = p;
                binding = p;
                break;
            }
            case GenApi::intfIBoolean:
                property = new ZPBooleanProperty(id, caption, node);
                break;
            case GenApi::intfICommand: {
                auto *p = new ZPAction(id, caption, node);
                property = p;
                binding = p;
                break;
            }
            case GenApi::intfIFloat: {
                auto *p = new ZPDoubleProperty(id, caption, node);
                property = p;
                binding = p;
                break;
            }
            case GenApi::intfIString: {
                auto *p = new ZPStringProperty(id, caption, node);
                property = p;
                binding = p;
                break;
            }
            case GenApi::intfIEnumeration: {
                auto *p = new ZPEnumProperty(id, caption, node);
                property = p;
                binding = p;
                break;
            }
            // Categories, raw registers and other node types make no property; categories are
            // handled by tryGetPropertyGroups().
            default:
                break;
            }
            if (!property)
                continue;
            // Appended before the callback is attached, so that if attaching throws, the property
            // is still returned and not leaked.
            result.append(property);
            // The Boolean case sets no binding, so its property gets no callback here.
            if (binding)
                binding->attachCallback(property);
        } catch (const std::exception &e) {
            ZPLOG(ZP_SOURCE_DEVICE) << "Exception:" << e.what();
        } catch (...) {
            ZPLOG(ZP_SOURCE_DEVICE) << "Unknown exception";
        }
    }
    return result;
}

// Turns each category found directly inside another category into a group. For a Root holding
// "Analog Controls", which holds GainRaw, the result is a group "Analog Controls" with the single
// name GainRaw. An exception ends the walk, and the groups made so far are returned.
QList<ZDevicePropertyGroup *> ZPDevice::tryGetPropertyGroups()
{
    QList<ZDevicePropertyGroup *> result;
    try {
        GenApi::NodeList_t nodes;
        GetNodeMap().GetNodes(nodes);
        for (GenApi::INode *node : nodes) {
            if (node->GetPrincipalInterfaceType() != GenApi::intfICategory)
                continue;
            GenApi::CCategoryPtr category(node);
            GenApi::FeatureList_t features;
            category->GetFeatures(features);
            for (GenApi::IValue *feature : features) {
                GenApi::CCategoryPtr sub(feature->GetNode());
                // The pointer is empty when the feature is not a category, so plain features are
                // passed over here.
                if (!sub)
                    continue;
                const QString display = QString(QByteArray(feature->GetNode()->GetDisplayName().c_str()));
                qDebug() << "Cat node:" << display;
                // This leaves out only the named category itself. Its own subcategories can still
                // become groups, because the outer loop visits every category node.
                if (skippedCategories().contains(display))
                    continue;
                GenApi::FeatureList_t subFeatures;
                sub->GetFeatures(subFeatures);
                QList<QByteArray> names;
                // Names are taken with the same GetName(false) call as the property ids in
                // tryGetProperties(), so group members and properties can be matched.
                for (GenApi::IValue *f : subFeatures)
                    names.append(QByteArray(f->GetNode()->GetName(false).c_str()));
                // The camera's display name serves as the translation key; without a translation
                // it is shown as it is.
                result.append(new ZPPropertyGroup(QObject::tr(display.toLocal8Bit().constData()), names));
            }
        }
    } catch (const std::exception &e) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Exception:" << e.what();
    } catch (...) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Unknown exception";
    }
    return result;
}

bool ZPDevice::readStreamThis(ZAbstractReader *reader)
{
    if (!reader || !reader->enterElement())
        return false;
    bool ok = true;
    while (reader->nextChild()) {
        if (reader->key(QLatin1String(ZCD::NameKey)) != QLatin1String(kFeatureData)) {
            // Children with other keys are stepped over, so further data in the same element does
            // not disturb the loading.
            reader->skipChild();
            continue;
        }
        try {
            QByteArray stored;
            if (!reader->deserializeValue(stored))
                stored.clear();
            // Undoes the Base64 encoding applied by writeStreamThis().
            const QByteArray text = QByteArray::fromBase64(stored);
            qDebug() << "Reload data:" << stored.size();
            // The last argument asks pylon to validate the loaded features. A failure is
            // remembered in ok while the loop goes on, so the reader still reaches the end of the
            // element.
            Pylon::CFeaturePersistence::LoadFromString(
                Pylon::String_t(text.constData(), size_t(text.size())), &GetNodeMap(), true);
        } catch (const GenICam::GenericException &e) {
            ZPLOG(ZP_SOURCE_DEVICE) << "Unknown generic exception:" << e.GetDescription();
            ok = false;
        } catch (...) {
            ZPLOG(ZP_SOURCE_DEVICE) << "Unknown generic exception";
            ok = false;
        }
    }
    // Balances enterElement() after failed loads too, leaving the reader in step for its caller.
    reader->leaveElement();
    return ok;
}

bool ZPDevice::writeStreamThis(ZAbstractWriter *writer, const QString &tag)
{
    if (!writer)
        return false;
    writer->beginElement(tag);
    writer->setKey(QLatin1String(ZCD::NameKey), tag);
    bool ok = true;
    try {
        Pylon::String_t text;
        // The features are fetched before the inner element begins, so an exception from the
        // camera leaves no half-open element behind.
        Pylon::CFeaturePersistence::SaveToString(text, &GetNodeMap());
        // The text is encoded to Base64 so that its line breaks and tabs pass through the writer
        // as one plain value.
        const QByteArray encoded = QByteArray(text.c_str(), qsizetype(text.length())).toBase64();
        writer->beginElement(QLatin1String(kFeatureData));
        writer->setKey(QLatin1String(ZCD::NameKey), QLatin1String(kFeatureData));
        writer->serializeValue(encoded);
        writer->endElement();
        qDebug() << "Features save:" << encoded.size();
    } catch (const GenICam::GenericException &e) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Exception" << e.GetDescription();
        ok = false;
    } catch (...) {
        ZPLOG(ZP_SOURCE_DEVICE) << "Unknown generic exception";
        ok = false;
    }
    // The outer element is closed on failure too; it then lacks the feature data, and the method
    // returns false.
    writer->endElement();
    return ok;
}

// Runs one automatic exposure within the given limits and blocks the calling thread until the
// camera reports Off or about 20 seconds have passed. A camera that lacks one of the four
// properties is left untouched.
void ZPDevice::autoExposure(double min, double max)
{
    try {
        auto *lower = qobject_cast<ZDevicePropertyDouble *>(getProperty("AutoExposureTimeAbsLowerLimit"));
        auto *upper = qobject_cast<ZDevicePropertyDouble *>(getProperty("AutoExposureTimeAbsUpperLimit"));
        auto *mode = qobject_cast<ZDevicePropertyEnum *>(getProperty("ExposureAuto"));
        auto *exposure = qobject_cast<ZDevicePropertyDouble *>(getProperty("ExposureTimeAbs"));
        if (!lower || !upper || !mode || !exposure)
            return;
        // Without both items the loop could not tell when the camera is done.
        const ZEnumeration items = mode->enumeration();
        const ZEnumerationItem once = items.getItemByName(QStringLiteral("Once"));
        const ZEnumerationItem off = items.getItemByName(QStringLiteral("Off"));
        if (!once.isValid() || !off.isValid())
            return;

        // The limits are narrowed to what the camera accepts: with a smallest limit of 35, a
        // requested 10 becomes 35, and with a largest of 100000, a requested 200000 becomes
        // 100000.
        min = qMax(min, lower->minValue());
        lower->setValue(min);
        max = qMin(max, upper->maxValue());
        upper->setValue(max);

        // In "Once" mode the camera adjusts the exposure and then sets the mode back to "Off" by
        // itself, which is the sign the loop waits for. The limits therefore have to be written
        // first.
        mode->setValue(once.id());
        const QUuid offId = off.id();
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            if (mode->value() == offId || timer.elapsed() > 19999)
                break;
            // Without this reread the property would keep the "Once" written above, and the loop
            // would end only by its time limit. The exposure is reread as well, so that the
            // property follows the camera.
            mode->updateValueFromDevice(false);
            exposure->updateValueFromDevice(false);
            qDebug() << "Spin wait:" << timer.elapsed() << min << max << lower->minValue() << upper->maxValue()
                     << mode->currentItem().caption() << exposure->value();
            // The pause spaces out the requests to the camera and keeps the loop from occupying a
            // processor core.
            QThread::msleep(20);
        }
        qDebug() << "Auto exposure ok";
    } catch (const std::exception &e) {
        qDebug() << e.what();
    } catch (...) {
        qDebug() << "unknown exception on autoexposure";
    }
}
