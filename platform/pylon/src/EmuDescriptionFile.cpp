#include "EmuDescriptionFile.h"

#include "EmuDefaultNodes.h"
#include "EmuRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace PylonEmu {

namespace {

// A wrong entry: the text says which key and why.
struct EntryError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

std::string quoted(const QString &s)
{
    return "\"" + s.toStdString() + "\"";
}

// Reads the keys of one JSON object into a description; every key of the
// object must be known.
class Reader
{
public:
    explicit Reader(const QJsonObject &object) : m_object(object) {}

    // An absent key leaves out untouched, here and in the readers below, so whatever the
    // description held before the call serves as the default.
    void text(const char *key, std::string &out)
    {
        if (const QJsonValue *v = take(key)) {
            if (!v->isString())
                fail(key, "is not a string");
            out = v->toString().toStdString();
        }
    }
    void flag(const char *key, bool &out)
    {
        if (const QJsonValue *v = take(key)) {
            if (!v->isBool())
                fail(key, "is not true or false");
            out = v->toBool();
        }
    }
    template <typename T>
    void number(const char *key, T &out, double min, double max)
    {
        if (const QJsonValue *v = take(key)) {
            if (!v->isDouble())
                fail(key, "is not a number");
            const double d = v->toDouble();
            // The negated test also catches a NaN. It comes before the cast so that d fits T,
            // provided the caller's limits do.
            if (!(d >= min && d <= max))
                fail(key, "is out of range (" + std::to_string(d) + ")");
            // What counts is the value, not the notation: for an integer T, 1e3 is accepted as
            // 1000 and 2.5 is refused.
            if (std::is_integral<T>::value && d != std::floor(d))
                fail(key, "is not a whole number");
            out = T(d);
        }
    }
    template <typename E>
    void choice(const char *key, E &out, const std::map<std::string, E> &names)
    {
        if (const QJsonValue *v = take(key)) {
            // toString() yields an empty string for a value of another type, so the isString()
            // test below has to go with the lookup.
            const auto it = names.find(v->toString().toStdString());
            if (!v->isString() || it == names.end())
                fail(key, "has no known value " + quoted(v->toVariant().toString()));
            out = it->second;
        }
    }
    // Records the key as known even when the object lacks it, then returns its value or null. The
    // pointer leads to m_value, which the next successful take() overwrites, so finish with one
    // value before asking for another.
    const QJsonValue *take(const char *key)
    {
        m_known.push_back(QString::fromLatin1(key));
        auto it = m_object.constFind(QLatin1String(key));
        if (it == m_object.constEnd())
            return nullptr;
        m_value = it.value();
        return &m_value;
    }
    // After every key was asked for: one the reader did not ask is a typo.
    void finish()
    {
        for (auto it = m_object.constBegin(); it != m_object.constEnd(); ++it)
            if (!m_known.contains(it.key()))
                throw EntryError("unknown key " + quoted(it.key()));
    }
    // Static, so the read functions can report a missing or inconsistent key in the same form as
    // the checks above.
    [[noreturn]] static void fail(const char *key, const std::string &why)
    {
        throw EntryError(std::string("\"") + key + "\" " + why);
    }

private:
    QJsonObject m_object;
    QJsonValue m_value;
    QStringList m_known;
};

// The left-hand strings, here and in the tables below, are the spellings a file may use. choice()
// looks them up exactly, so "RW" passes and "rw" does not.
const std::map<std::string, GenApi::EAccessMode> kAccess = {
    {"NI", GenApi::NI}, {"NA", GenApi::NA}, {"WO", GenApi::WO}, {"RO", GenApi::RO}, {"RW", GenApi::RW}};
const std::map<std::string, GenApi::EVisibility> kVisibility = {{"Beginner", GenApi::Beginner},
                                                                 {"Expert", GenApi::Expert},
                                                                 {"Guru", GenApi::Guru},
                                                                 {"Invisible", GenApi::Invisible}};
const std::map<std::string, GenApi::ERepresentation> kRepresentation = {
    {"Linear", GenApi::Linear}, {"Logarithmic", GenApi::Logarithmic}, {"PureNumber", GenApi::PureNumber}};
const std::map<std::string, NodeDescription::Kind> kKinds = {
    {"Integer", NodeDescription::Integer},         {"Float", NodeDescription::Float},
    {"Boolean", NodeDescription::Boolean},         {"Command", NodeDescription::Command},
    {"String", NodeDescription::String},           {"Enumeration", NodeDescription::Enumeration},
    {"Category", NodeDescription::Category},       {"Register", NodeDescription::Register}};
const std::map<std::string, CameraDescription::Pattern> kPatterns = {
    {"moving", CameraDescription::Moving}, {"ramp", CameraDescription::Ramp}, {"flat", CameraDescription::Flat}};

// Runs read on each element of an array of objects, naming the failing one.
void eachObject(const QJsonValue &array, const std::string &name, const std::function<void(const QJsonObject &)> &read)
{
    // An absent key arrives as undefined and means no elements. An explicit null is a value of its
    // own and fails the array test.
    if (array.isUndefined())
        return;
    if (!array.isArray())
        throw EntryError("\"" + name + "\" is not an array");
    const QJsonArray items = array.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::string where = name + "[" + std::to_string(i) + "]";
        if (!items.at(i).isObject())
            throw EntryError(where + " is not an object");
        const QJsonObject o = items.at(i).toObject();
        // Each nesting level puts its own label in front, so a wrong node inside a camera reads
        // like: cameras[1] (serial "42"): extraNodes[0] (name "Foo"): "inc" is not a number.
        try {
            read(o);
        } catch (const EntryError &e) {
            std::string label = where;
            // The first of these keys that holds a string labels the element. A camera may have
            // both a serial and a deviceClass, and then the serial is shown.
            for (const char *id : {"serial", "name", "deviceClass", "symbolic"})
                if (o.value(QLatin1String(id)).isString()) {
                    label += " (" + std::string(id) + " " + quoted(o.value(QLatin1String(id)).toString()) + ")";
                    break;
                }
            throw EntryError(label + ": " + e.what());
        }
    }
}

NodeDescription readNode(const QJsonObject &o)
{
    NodeDescription n;
    Reader r(o);
    // Has to come before the switch, which accepts different value keys for each kind.
    r.choice("kind", n.kind, kKinds);
    r.text("name", n.name);
    if (n.name.empty())
        Reader::fail("name", "is missing");
    r.text("displayName", n.displayName);
    r.choice("access", n.access, kAccess);
    r.choice("visibility", n.visibility, kVisibility);
    r.flag("feature", n.feature);
    r.choice("representation", n.representation, kRepresentation);
    r.flag("lockedWhileGrabbing", n.lockedWhileGrabbing);
    r.text("parent", n.parent);
    // Just below 2^63 (about 9.223e18), so the cast from double to a 64-bit integer cannot
    // overflow. Since number() works on doubles, whole numbers beyond 2^53 may be rounded.
    constexpr double big = 9.2e18;
    switch (n.kind) {
    case NodeDescription::Integer:
    case NodeDescription::Register:
        r.number("value", n.intValue, -big, big);
        r.number("min", n.intMin, -big, big);
        r.number("max", n.intMax, -big, big);
        r.number("inc", n.intInc, 1, big);
        break;
    case NodeDescription::Float:
        r.number("value", n.floatValue, -1e300, 1e300);
        r.number("min", n.floatMin, -1e300, 1e300);
        r.number("max", n.floatMax, -1e300, 1e300);
        r.number("inc", n.floatInc, 0, 1e300);
        // An inc of 0 means the node has no increment, while 0.5 switches it on.
        n.hasInc = n.floatInc > 0.0;
        break;
    case NodeDescription::Boolean:
        r.flag("value", n.boolValue);
        break;
    case NodeDescription::String:
        r.text("value", n.stringValue);
        break;
    case NodeDescription::Enumeration:
        r.number("value", n.intValue, -big, big);
        eachObject(o.value(QLatin1String("entries")), "entries", [&](const QJsonObject &e) {
            EnumEntryDescription entry;
            Reader er(e);
            er.text("symbolic", entry.symbolic);
            er.number("value", entry.value, -big, big);
            er.flag("available", entry.available);
            er.finish();
            n.entries.push_back(entry);
        });
        // The entries were read straight from the object, so this call only marks the key as
        // known; without it finish() would refuse every enumeration that lists entries.
        r.take("entries");
        break;
    case NodeDescription::Category:
        if (const QJsonValue *v = r.take("features")) {
            if (!v->isArray())
                Reader::fail("features", "is not an array of names");
            for (const QJsonValue &f : v->toArray()) {
                if (!f.isString())
                    Reader::fail("features", "is not an array of names");
                n.features.push_back(f.toString().toStdString());
            }
        }
        break;
    // A command has no value keys, so a "value" given for one is refused by finish().
    case NodeDescription::Command:
        break;
    }
    // Checked after both limits are in, because either may still be the default: a file that sets
    // only min fails here if it lies above the default max.
    if ((n.kind == NodeDescription::Integer && n.intMin > n.intMax)
        || (n.kind == NodeDescription::Float && n.floatMin > n.floatMax))
        Reader::fail("min", "is above max");
    r.finish();
    return n;
}

TransportLayerDescription readLayer(const QJsonObject &o)
{
    TransportLayerDescription l;
    Reader r(o);
    r.text("deviceClass", l.deviceClass);
    if (l.deviceClass.empty())
        Reader::fail("deviceClass", "is missing");
    // Set before the key is read, so a layer without a friendlyName shows its deviceClass.
    l.friendlyName = l.deviceClass;
    r.text("friendlyName", l.friendlyName);
    r.text("vendorName", l.vendorName);
    r.flag("userProvided", l.userProvided);
    r.flag("failEnumeration", l.failEnumeration);
    r.number("interfaces", l.interfaces, 0, 64);
    r.finish();
    return l;
}

CameraDescription readCamera(const QJsonObject &o)
{
    CameraDescription c;
    Reader r(o);
    r.text("deviceClass", c.deviceClass);
    r.text("serial", c.serial);
    r.text("model", c.model);
    r.text("friendlyName", c.friendlyName);
    r.text("fullName", c.fullName);
    r.text("vendorName", c.vendorName);
    r.flag("classAvailable", c.classAvailable);
    r.flag("serialAvailable", c.serialAvailable);
    r.number("accessibility", c.accessibility, 0, 4);
    bool heartbeat = false;
    if (r.take("heartbeat")) {
        r.flag("heartbeat", heartbeat);
        c.heartbeat = heartbeat ? CameraDescription::HeartbeatNode : CameraDescription::NoHeartbeatNode;
    }
    r.number("sensorWidth", c.sensorWidth, 1, 65535);
    r.number("sensorHeight", c.sensorHeight, 1, 65535);
    r.number("width", c.width, 0, c.sensorWidth);
    r.number("height", c.height, 0, c.sensorHeight);
    if (const QJsonValue *v = r.take("pixelFormat")) {
        const Pylon::EPixelType t = pixelFormatByName(v->toString().toStdString());
        if (!v->isString() || t == Pylon::PixelType_Undefined)
            Reader::fail("pixelFormat", "has no known value " + quoted(v->toVariant().toString()));
        c.pixelFormat = t;
    }
    r.number("fps", c.fps, 0, 1000);
    r.number("paddingX", c.paddingX, 0, 4096);
    r.flag("chunks", c.chunks);
    r.choice("pattern", c.pattern, kPatterns);
    if (const QJsonValue *v = r.take("flat")) {
        const QJsonArray a = v->toArray();
        if (!v->isArray() || a.size() != 3)
            Reader::fail("flat", "is not [R, G, B]");
        for (int i = 0; i < 3; ++i) {
            const double d = a.at(i).toDouble(-1);
            if (!a.at(i).isDouble() || d < 0 || d > 0xFFFF || d != std::floor(d))
                Reader::fail("flat", "is not [R, G, B] of whole samples");
            c.flat[i] = std::uint16_t(d);
        }
    }
    r.number("frameLimit", c.frameLimit, 0, 1e9);
    r.flag("manualFrames", c.manualFrames);
    r.number("failEvery", c.failEvery, 0, 1e9);
    r.flag("failStart", c.failStart);
    r.flag("failStop", c.failStop);
    r.flag("failOpen", c.failOpen);
    r.flag("emptyWhenStopped", c.emptyWhenStopped);
    r.number("removeAtFrame", c.removeAtFrame, 0, 1e9);
    r.number("failAllocationAtFrame", c.failAllocationAtFrame, 0, 1e9);
    r.flag("autoExposureNeverOff", c.autoExposureNeverOff);
    r.number("autoExposureTarget", c.autoExposureTarget, 0.01, 1.0);
    eachObject(o.value(QLatin1String("extraNodes")), "extraNodes",
               [&](const QJsonObject &n) { c.extraNodes.push_back(readNode(n)); });
    r.take("extraNodes");
    r.finish();
    // The largest frame the camera can be set to, in the buffers of a grab.
    const std::uint64_t frameBytes =
        (std::uint64_t(Pylon::ComputeRowBytes(c.pixelFormat, c.sensorWidth)) + c.paddingX) * c.sensorHeight;
    if (frameBytes * kDescriptionBufferQueue > kFrameBufferLimit)
        throw EntryError("\"sensorWidth\" x \"sensorHeight\" (" + std::to_string(c.sensorWidth) + " x "
                         + std::to_string(c.sensorHeight) + " " + pixelFormatName(c.pixelFormat) + ", "
                         + std::to_string(frameBytes) + " bytes a frame) in "
                         + std::to_string(kDescriptionBufferQueue)
                         + " buffers is over the frame-buffer limit of 1 GiB");
    return c;
}

} // namespace

// Starts by dropping the results of an earlier call, so one object can read several files in turn.
// An empty JSON object is valid and leaves both lists empty.
bool EmuDescriptionFile::read(const std::string &path)
{
    m_layers.clear();
    m_cameras.clear();
    m_error.clear();
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = path + ": cannot be read (" + f.errorString().toStdString() + ")";
        return false;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError) {
        m_error = path + ": not JSON at offset " + std::to_string(err.offset) + " (" + err.errorString().toStdString()
            + ")";
        return false;
    }
    if (!doc.isObject()) {
        m_error = path + ": not a JSON object";
        return false;
    }
    try {
        const QJsonObject root = doc.object();
        // Runs before any element is read, so a misspelled top-level key is reported rather than
        // taken for an absent list.
        for (auto it = root.constBegin(); it != root.constEnd(); ++it)
            if (it.key() != QLatin1String("transportLayers") && it.key() != QLatin1String("cameras"))
                throw EntryError("unknown key " + quoted(it.key()));
        eachObject(root.value(QLatin1String("transportLayers")), "transportLayers",
                   [&](const QJsonObject &o) { m_layers.push_back(readLayer(o)); });
        eachObject(root.value(QLatin1String("cameras")), "cameras",
                   [&](const QJsonObject &o) { m_cameras.push_back(readCamera(o)); });
    } catch (const EntryError &e) {
        // Elements before the failing one are already in the lists and have to go too.
        m_layers.clear();
        m_cameras.clear();
        m_error = path + ": " + e.what();
        return false;
    }
    return true;
}

// Leaves the lists as they are; after a failed read() they are empty and nothing is added.
void EmuDescriptionFile::addTo(EmuRegistry &registry) const
{
    for (const TransportLayerDescription &l : m_layers)
        registry.addLayer(l);
    for (const CameraDescription &c : m_cameras)
        registry.add(c, true);
}

} // namespace PylonEmu
