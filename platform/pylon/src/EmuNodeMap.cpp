/*
 * Implements the nodes of an emulated camera and the map that owns them. A description handed to
 * add becomes a node of the matching kind, which keeps its own copy of it as live state and is
 * found again by name. A write through the node interfaces checks access and value, stores, runs
 * the change callbacks and then calls onUserChange, while setInt and setFloat skip the access
 * check and that hook. The map's recursive mutex guards stored values and callback lists; a second
 * mutex tracks which threads are inside an outside-lock callback. A category has to be added
 * before the nodes that name it as parent, since add links only to one that exists.
 */
#include "EmuNodeMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace GenApi;
using GenICam::gcstring;

namespace PylonEmu {

namespace {

// Seventeen significant digits are enough for a double to survive a trip through text, so
// FromString(ToString()) restores the same value. The price is that 0.1 prints as
// 0.10000000000000001.
std::string numberText(double v)
{
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// Accepts a number only if it takes up the text to its end, so "12x" and empty text fail, and
// `out` is then left untouched. Base 0 lets the prefix choose the base: "0x10" gives 16 and "010"
// gives 8.
bool parseInt(const gcstring &text, int64_t &out)
{
    const char *b = text.c_str();
    char *e = nullptr;
    // strtoll reports overflow only through errno and never resets it, so a stale error would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(b, &e, 0);
    if (e == b || *e != '\0' || errno != 0)
        return false;
    out = v;
    return true;
}

// Same whole-text rule as parseInt. The isfinite test also turns away "inf" and "nan", which
// strtod accepts, and numbers too large for a double, which it returns as infinity.
bool parseDouble(const gcstring &text, double &out)
{
    const char *b = text.c_str();
    char *e = nullptr;
    const double v = std::strtod(b, &e);
    if (e == b || *e != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Integer node. A user write has to lie within the limits and on the increment grid, or it throws
// and leaves the old value in place.
class EmuInteger final : public EmuNode, public IInteger
{
public:
    using EmuNode::EmuNode;
    EInterfaceType GetPrincipalInterfaceType() const override { return intfIInteger; }
    void SetValue(int64_t value, bool) override
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        checkWritable();
        {
            if (value < m_def.intMin || value > m_def.intMax)
                throw GenICam::OutOfRangeException(
                    ("Value " + std::to_string(value) + " of " + m_def.name + " is out of range").c_str(),
                    __FILE__, __LINE__);
            // The grid starts at the minimum, not at zero: with a minimum of 2 and an increment of
            // 4, 6 passes because (6 - 2) % 4 is 0, while 8 leaves 2 and is refused. An increment
            // of 0 or 1 skips the test, which also avoids a division by zero.
            if (m_def.intInc > 1 && (value - m_def.intMin) % m_def.intInc != 0)
                throw GenICam::OutOfRangeException(
                    ("Value " + std::to_string(value) + " of " + m_def.name + " is not a multiple of the increment")
                        .c_str(),
                    __FILE__, __LINE__);
        }
        m_def.intValue = value;
        // Gives up this lock level before the outside-lock callbacks, so nothing after this call
        // may rely on the value still being guarded.
        fireChanged(lock);
        if (m_map->onUserChange)
            m_map->onUserChange(this);
    }
    int64_t GetValue(bool, bool) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_map->mutex());
        checkReadable();
        return m_def.intValue;
    }
    int64_t GetMin() override { return m_def.intMin; }
    int64_t GetMax() override { return m_def.intMax; }
    int64_t GetInc() override { return m_def.intInc; }
    ERepresentation GetRepresentation() override { return m_def.representation; }
    gcstring ToString(bool, bool) override { return gcstring(std::to_string(GetValue(false, false))); }
    void FromString(const gcstring &value, bool verify) override
    {
        int64_t v = 0;
        if (!parseInt(value, v))
            throw GenICam::InvalidArgumentException(("Not an integer: " + value.toStd()).c_str(), __FILE__,
                                                    __LINE__);
        SetValue(v, verify);
    }
    // Write from the emulator's side: no access check, so it works on read-only nodes and while
    // grabbing. A value outside the limits is pulled to the nearest one instead of throwing, and
    // the increment is not applied. The limits must be ordered, as std::clamp requires.
    // onUserChange is not called, so a write made from within that hook does not trigger it again.
    void emuSet(int64_t v)
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        m_def.intValue = std::clamp(v, m_def.intMin, m_def.intMax);
        fireChanged(lock);
    }
};

// Float node, built like the integer node: user writes throw when out of range, emulator writes
// are clamped.
class EmuFloat final : public EmuNode, public IFloat
{
public:
    using EmuNode::EmuNode;
    EInterfaceType GetPrincipalInterfaceType() const override { return intfIFloat; }
    void SetValue(double value, bool) override
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        checkWritable();
        // NaN compares false against both limits and would slip through the range test alone,
        // hence the separate isfinite check.
        if (!std::isfinite(value) || value < m_def.floatMin || value > m_def.floatMax)
            throw GenICam::OutOfRangeException(
                ("Value " + numberText(value) + " of " + m_def.name + " is out of range").c_str(), __FILE__,
                __LINE__);
        m_def.floatValue = value;
        fireChanged(lock);
        if (m_map->onUserChange)
            m_map->onUserChange(this);
    }
    double GetValue(bool, bool) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_map->mutex());
        checkReadable();
        return m_def.floatValue;
    }
    double GetMin() override { return m_def.floatMin; }
    double GetMax() override { return m_def.floatMax; }
    bool HasInc() override { return m_def.hasInc; }
    // Callers should ask HasInc first; without an increment this throws rather than returning a
    // made-up step.
    double GetInc() override
    {
        if (!m_def.hasInc)
            throw GenICam::AccessException(("Node " + m_def.name + " has no increment").c_str(), __FILE__,
                                           __LINE__);
        return m_def.floatInc;
    }
    ERepresentation GetRepresentation() override { return m_def.representation; }
    gcstring ToString(bool, bool) override { return gcstring(numberText(GetValue(false, false))); }
    void FromString(const gcstring &value, bool verify) override
    {
        double v = 0;
        if (!parseDouble(value, v))
            throw GenICam::InvalidArgumentException(("Not a number: " + value.toStd()).c_str(), __FILE__,
                                                    __LINE__);
        SetValue(v, verify);
    }
    void emuSet(double v)
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        m_def.floatValue = std::clamp(v, m_def.floatMin, m_def.floatMax);
        fireChanged(lock);
    }
};

class EmuBoolean final : public EmuNode, public IBoolean
{
public:
    using EmuNode::EmuNode;
    EInterfaceType GetPrincipalInterfaceType() const override { return intfIBoolean; }
    void SetValue(bool value, bool) override
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        checkWritable();
        m_def.boolValue = value;
        fireChanged(lock);
        if (m_map->onUserChange)
            m_map->onUserChange(this);
    }
    bool GetValue(bool, bool) const override
    {
        std::lock_guard<std::recursive_mutex> lock(m_map->mutex());
        checkReadable();
        return m_def.boolValue;
    }
    gcstring ToString(bool, bool) override { return GetValue(false, false) ? "1" : "0"; }
    // Takes exactly these four spellings, case-sensitively, so "True" throws. ToString writes "1"
    // or "0", which both read back.
    void FromString(const gcstring &value, bool verify) override
    {
        if (value == gcstring("1") || value == gcstring("true"))
            SetValue(true, verify);
        else if (value == gcstring("0") || value == gcstring("false"))
            SetValue(false, verify);
        else
            throw GenICam::InvalidArgumentException(("Not a boolean: " + value.toStd()).c_str(), __FILE__,
                                                    __LINE__);
    }
};

// Command node. It has no value to set; each execution counts up intValue, so getInt on the
// command's name tells how often it ran, and a change in that count reveals a new execution.
class EmuCommand final : public EmuNode, public ICommand
{
public:
    using EmuNode::EmuNode;
    EInterfaceType GetPrincipalInterfaceType() const override { return intfICommand; }
    void Execute(bool) override
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        checkWritable();
        ++m_def.intValue; // times executed
        fireChanged(lock);
        if (m_map->onUserChange)
            m_map->onUserChange(this);
    }
    // Execute runs the callbacks and the user hook before it returns, so there is no pending state
    // to report.
    bool IsDone(bool) override { return true; }
    gcstring ToString(bool, bool) override { return gcstring(std::to_string(m_def.intValue)); }
    void FromString(const gcstring &, bool) override
    {
        throw GenICam::AccessException("A command has no value", __FILE__, __LINE__);
    }
};

class EmuString final : public EmuNode, public IString
{
public:
    using EmuNode::EmuNode;
    EInterfaceType GetPrincipalInterfaceType() const override { return intfIString; }
    void SetValue(const gcstring &value, bool) override
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        checkWritable();
        m_def.stringValue = value.toStd();
        fireChanged(lock);
        if (m_map->onUserChange)
            m_map->onUserChange(this);
    }
    gcstring GetValue(bool, bool) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_map->mutex());
        checkReadable();
        return gcstring(m_def.stringValue);
    }
    gcstring ToString(bool, bool) override { return GetValue(false, false); }
    void FromString(const gcstring &value, bool verify) override { SetValue(value, verify); }
};

// One choice of an enumeration, itself a node in the map so that it can be looked up by name. It
// holds its own copy of the entry description.
class EmuEnumEntry final : public EmuNode, public IEnumEntry
{
public:
    EmuEnumEntry(EmuNodeMap *map, const NodeDescription &def, const EnumEntryDescription &entry)
        : EmuNode(map, def), m_entry(entry)
    {
    }
    EInterfaceType GetPrincipalInterfaceType() const override { return intfIEnumEntry; }
    // Access follows the entry's availability alone; the access mode in the node description and
    // the grabbing lock play no part.
    EAccessMode GetAccessMode() const override { return m_entry.available ? RO : NA; }
    gcstring GetSymbolic() const override { return gcstring(m_entry.symbolic); }
    int64_t GetValue() override { return m_entry.value; }
    gcstring ToString(bool, bool) override { return GetSymbolic(); }
    void FromString(const gcstring &, bool) override
    {
        throw GenICam::AccessException("An enumeration entry is read-only", __FILE__, __LINE__);
    }
    const EnumEntryDescription &entry() const { return m_entry; }

private:
    EnumEntryDescription m_entry;
};

// Enumeration node. It stores the integer value of the current entry, not a pointer to it, and
// searches the entries each time the entry or its symbolic is asked for.
class EmuEnumeration final : public EmuNode, public IEnumeration
{
public:
    EmuEnumeration(EmuNodeMap *map, const NodeDescription &def) : EmuNode(map, def) {}
    EInterfaceType GetPrincipalInterfaceType() const override { return intfIEnumeration; }
    // Called once by add before the node is placed in the map. The pointers are not owned here:
    // the entries live in the map's node list beside the enumeration.
    void setEntries(std::vector<EmuEnumEntry *> entries) { m_entries = std::move(entries); }
    void GetEntries(NodeList_t &entries) override
    {
        entries.clear();
        for (EmuEnumEntry *e : m_entries)
            entries.push_back(e);
    }
    void SetIntValue(int64_t value, bool) override
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        checkWritable();
        // If two entries share a value, the first in the list decides whether the write is
        // allowed, since byValue stops at the first match.
        EmuEnumEntry *e = byValue(value);
        if (!e || !e->entry().available)
            throw GenICam::InvalidArgumentException(
                ("Value " + std::to_string(value) + " is no available entry of " + m_def.name).c_str(), __FILE__,
                __LINE__);
        m_def.intValue = value;
        fireChanged(lock);
        if (m_map->onUserChange)
            m_map->onUserChange(this);
    }
    int64_t GetIntValue(bool, bool) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_map->mutex());
        checkReadable();
        return m_def.intValue;
    }
    IEnumEntry *GetEntryByName(const gcstring &symbolic) override
    {
        for (EmuEnumEntry *e : m_entries)
            if (e->entry().symbolic == symbolic.toStd())
                return e;
        return nullptr;
    }
    // Null when the stored value matches no entry, which emuSet can bring about because it does
    // not check the value.
    IEnumEntry *GetCurrentEntry(bool, bool) override { return byValue(GetIntValue(false, false)); }
    gcstring ToString(bool, bool) override
    {
        EmuEnumEntry *e = byValue(GetIntValue(false, false));
        return e ? e->GetSymbolic() : gcstring();
    }
    void FromString(const gcstring &value, bool verify) override
    {
        // The symbolic is turned into its value and passed on, so access and availability are
        // checked in SetIntValue alone. A known but unavailable entry therefore gets past this
        // lookup and is refused there.
        IEnumEntry *e = GetEntryByName(value);
        if (!e)
            throw GenICam::InvalidArgumentException(
                ("No entry " + value.toStd() + " in " + m_def.name).c_str(), __FILE__, __LINE__);
        SetIntValue(e->GetValue(), verify);
    }
    // Stores the value as it is, without looking for a matching entry or its availability. Until a
    // matching value is set, ToString then gives an empty string.
    void emuSet(int64_t v)
    {
        std::unique_lock<std::recursive_mutex> lock(m_map->mutex());
        m_def.intValue = v;
        fireChanged(lock);
    }

private:
    EmuEnumEntry *byValue(int64_t v) const
    {
        for (EmuEnumEntry *e : m_entries)
            if (e->entry().value == v)
                return e;
        return nullptr;
    }
    std::vector<EmuEnumEntry *> m_entries;
};

// Category node: a list of feature names rather than pointers, so a member that add replaces by a
// new object is still found.
class EmuCategory final : public EmuNode, public ICategory
{
public:
    using EmuNode::EmuNode;
    EInterfaceType GetPrincipalInterfaceType() const override { return intfICategory; }
    EAccessMode GetAccessMode() const override { return RO; }
    void GetFeatures(FeatureList_t &features) const override
    {
        features.clear();
        // Names are resolved afresh on each call, and one that has no node in the map is passed
        // over, so a category may list features that are added later.
        for (const std::string &name : m_def.features)
            if (INode *n = m_map->GetNode(gcstring(name)))
                if (IValue *v = dynamic_cast<IValue *>(n))
                    features.push_back(v);
    }
    gcstring ToString(bool, bool) override { return gcstring(); }
    void FromString(const gcstring &, bool) override
    {
        throw GenICam::AccessException("A category has no value", __FILE__, __LINE__);
    }
    void addFeature(const std::string &name)
    {
        // A node added again under the same name would otherwise appear twice in its category.
        if (std::find(m_def.features.begin(), m_def.features.end(), name) == m_def.features.end())
            m_def.features.push_back(name);
    }
};

// Register node with a fixed length of four bytes. Neither FromString nor setInt changes it, so it
// shows the number its definition came with.
class EmuRegister final : public EmuNode, public IRegister
{
public:
    using EmuNode::EmuNode;
    EInterfaceType GetPrincipalInterfaceType() const override { return intfIRegister; }
    int64_t GetLength() override { return 4; }
    gcstring ToString(bool, bool) override { return gcstring(std::to_string(m_def.intValue)); }
    void FromString(const gcstring &, bool) override
    {
        throw GenICam::AccessException("Registers are not stored", __FILE__, __LINE__);
    }
};

} // namespace

// Copies the definition, so later changes to the caller's description have no effect. The map is
// held as a plain pointer: it owns the node and has to outlive it.
EmuNode::EmuNode(EmuNodeMap *map, const NodeDescription &def) : m_map(map), m_def(def) {}

EmuNode::~EmuNode() = default;

EAccessMode EmuNode::GetAccessMode() const
{
    // Only a read-write node drops to read-only while grabbing. A write-only one keeps its mode,
    // because read-only would make it readable instead of locking it.
    if (m_def.lockedWhileGrabbing && m_map->isGrabbing() && m_def.access == RW)
        return RO;
    return m_def.access;
}

gcstring EmuNode::GetName(bool fullQualified) const
{
    // With the default device name, a node "Width" gives "Device::Width" when fully qualified and
    // "Width" otherwise.
    return gcstring(fullQualified ? m_map->GetDeviceName().toStd() + "::" + m_def.name : m_def.name);
}

gcstring EmuNode::GetDisplayName() const
{
    return gcstring(m_def.displayName.empty() ? m_def.name : m_def.displayName);
}

INodeMap *EmuNode::GetNodeMap() const
{
    return m_map;
}

void EmuNode::checkReadable() const
{
    if (!IsReadable(GetAccessMode()))
        throw GenICam::AccessException(("Node " + m_def.name + " is not readable").c_str(), __FILE__, __LINE__);
}

void EmuNode::checkWritable() const
{
    if (!IsWritable(GetAccessMode()))
        throw GenICam::AccessException(("Node " + m_def.name + " is not writable").c_str(), __FILE__, __LINE__);
}

// From here on the node is in charge of the callback and ends it with Destroy, on deregistration
// or when the node goes. Handles are counted per map and start at 1, so they are unique across its
// nodes. The entry is shared because fireChanged works on a copy of the list and may still hold it
// after its removal.
CallbackHandleType EmuNode::RegisterCallback(CNodeCallback *callback)
{
    if (!callback)
        throw GenICam::InvalidArgumentException("No callback", __FILE__, __LINE__);
    std::lock_guard<std::recursive_mutex> lock(m_map->mutex());
    auto entry = std::make_shared<CallbackEntry>();
    entry->handle = m_map->nextHandle();
    entry->callback = callback;
    m_callbacks.push_back(entry);
    return entry->handle;
}

// Works in two steps: the entry leaves the list under the map's mutex, so later changes no longer
// pick it up, and then calls already under way are waited for. The map's mutex is released in
// between, since a running callback may need it to finish. Returns false for an unknown or already
// removed handle.
bool EmuNode::DeregisterCallback(CallbackHandleType handle)
{
    std::shared_ptr<CallbackEntry> entry;
    {
        std::lock_guard<std::recursive_mutex> lock(m_map->mutex());
        auto it = std::find_if(m_callbacks.begin(), m_callbacks.end(),
                               [handle](const auto &e) { return e->handle == handle; });
        if (it == m_callbacks.end())
            return false;
        entry = *it;
        m_callbacks.erase(it);
    }
    GenApi::CNodeCallback *destroy = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_map->callbackMutex());
        const auto self = std::this_thread::get_id();
        // Calls on other threads finish first; a call on this thread (the
        // callback deregistering itself) destroys it when it returns.
        m_map->callbackIdle().wait(lock, [&] {
            // Waiting for this thread's own call would never end, so its id is allowed to remain.
            // With calls running on threads A and B and A deregistering, the wait ends once B has
            // left and only A is listed.
            return std::all_of(entry->busy.begin(), entry->busy.end(), [&](auto id) { return id == self; });
        });
        if (entry->busy.empty()) {
            destroy = entry->callback;
            entry->callback = nullptr;
        } else {
            // The callback is still on this thread's stack, so destruction is left to fireChanged,
            // which does it after the call returns.
            entry->destroyPending = true;
        }
    }
    // Done without either of the locks taken above, so that Destroy may run code that uses the
    // node map.
    if (destroy)
        destroy->Destroy();
    return true;
}

// Calls each callback twice, first under the map's mutex, then after releasing it. The caller
// passes its own lock and gets it back unlocked. Since the mutex is recursive, only that one level
// is released: a write made from an inside-lock callback leaves the outer level held.
void EmuNode::fireChanged(std::unique_lock<std::recursive_mutex> &lock)
{
    // A copy, because a callback may register or deregister others and so change m_callbacks
    // during the loop.
    const std::vector<std::shared_ptr<CallbackEntry>> entries = m_callbacks;
    for (const auto &e : entries)
        if (e->callback)
            (*e->callback)(cbPostInsideLock);
    std::vector<std::shared_ptr<CallbackEntry>> outside;
    {
        std::lock_guard<std::mutex> cbLock(m_map->callbackMutex());
        for (const auto &e : entries) {
            // Entries that an inside-lock callback has just deregistered are no longer in
            // m_callbacks and get no second call.
            if (e->callback && std::find(m_callbacks.begin(), m_callbacks.end(), e) != m_callbacks.end()) {
                // Marked while the map's mutex is still held. DeregisterCallback needs that mutex
                // to remove the entry, so it either removes it before this point or finds the mark
                // and waits. The locks nest as map first, callback mutex second, and must not be
                // taken the other way round.
                e->busy.push_back(std::this_thread::get_id());
                outside.push_back(e);
            }
        }
    }
    lock.unlock();
    for (const auto &e : outside) {
        GenApi::CNodeCallback *cb = e->callback;
        if (cb)
            (*cb)(cbPostOutsideLock);
        GenApi::CNodeCallback *destroy = nullptr;
        {
            std::lock_guard<std::mutex> cbLock(m_map->callbackMutex());
            // Takes out a single mark. If the callback changed the same node again, this thread is
            // listed twice, and the inner call must not clear the outer call's mark.
            auto it = std::find(e->busy.begin(), e->busy.end(), std::this_thread::get_id());
            if (it != e->busy.end())
                e->busy.erase(it);
            // Reached when the callback was deregistered from its own thread during the call. The
            // last call to leave destroys it, and clearing the pointer keeps it from being
            // destroyed again.
            if (e->destroyPending && e->busy.empty()) {
                destroy = e->callback;
                e->callback = nullptr;
                e->destroyPending = false;
            }
        }
        // All waiters are woken because one condition variable serves every node of the map, and
        // each has to check its own entry.
        m_map->callbackIdle().notify_all();
        if (destroy)
            destroy->Destroy();
    }
}

// Takes no lock and does not wait for running calls, so the caller has to make sure that none of
// this node's callbacks is still in progress.
void EmuNode::destroyCallbacks()
{
    for (const auto &e : m_callbacks)
        if (e->callback)
            e->callback->Destroy();
    m_callbacks.clear();
}

EmuNodeMap::EmuNodeMap(const std::string &deviceName) : m_deviceName(deviceName) {}

EmuNodeMap::~EmuNodeMap()
{
    // The node destructor does not touch callbacks, so they have to be ended here. Doing it in a
    // pass of its own means that every node still exists while a Destroy runs.
    for (auto &n : m_nodes)
        n->destroyCallbacks();
}

// Lists the nodes in the order they were added, enumeration entries included.
void EmuNodeMap::GetNodes(NodeList_t &nodes) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    nodes.clear();
    for (const auto &n : m_nodes)
        nodes.push_back(n.get());
}

// Null for an unknown name. The map keeps ownership, and the pointer dies when add replaces the
// node of that name.
INode *EmuNodeMap::GetNode(const gcstring &name) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_byName.find(name.toStd());
    return it == m_byName.end() ? nullptr : it->second;
}

// Builds the node and, for an enumeration, its entry nodes, then places them and links the node to
// its parent category. The lock is held throughout, so lookups by name see either none or all of
// it; GetNode and addFeature run inside it, which the recursive mutex permits.
void EmuNodeMap::add(const NodeDescription &def)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::unique_ptr<EmuNode> node;
    std::vector<std::unique_ptr<EmuNode>> entryNodes;
    switch (def.kind) {
    case NodeDescription::Integer: node = std::make_unique<EmuInteger>(this, def); break;
    case NodeDescription::Float: node = std::make_unique<EmuFloat>(this, def); break;
    case NodeDescription::Boolean: node = std::make_unique<EmuBoolean>(this, def); break;
    case NodeDescription::Command: node = std::make_unique<EmuCommand>(this, def); break;
    case NodeDescription::String: node = std::make_unique<EmuString>(this, def); break;
    case NodeDescription::Category: node = std::make_unique<EmuCategory>(this, def); break;
    case NodeDescription::Register: node = std::make_unique<EmuRegister>(this, def); break;
    case NodeDescription::Enumeration: {
        auto e = std::make_unique<EmuEnumeration>(this, def);
        std::vector<EmuEnumEntry *> entries;
        for (const EnumEntryDescription &es : def.entries) {
            NodeDescription s;
            // The entry "Mono8" of "PixelFormat" becomes "EnumEntry_PixelFormat_Mono8", which
            // keeps equal symbolics of different enumerations apart in the shared name table.
            s.name = "EnumEntry_" + def.name + "_" + es.symbolic;
            s.displayName = es.symbolic;
            s.feature = false;
            s.visibility = def.visibility;
            auto entry = std::make_unique<EmuEnumEntry>(this, s, es);
            // The raw pointer stays good after the move below, since moving a unique_ptr leaves
            // the object where it is.
            entries.push_back(entry.get());
            entryNodes.push_back(std::move(entry));
        }
        e->setEntries(entries);
        node = std::move(e);
        break;
    }
    }
    // Puts a node into the list and the name table. A known name reuses its slot, so the order
    // given by GetNodes does not change.
    auto place = [this](std::unique_ptr<EmuNode> n) {
        const std::string name = n->definition().name;
        auto it = m_byName.find(name);
        if (it != m_byName.end()) {
            for (auto &slot : m_nodes)
                if (slot.get() == it->second) {
                    // Has to come before the assignment, which deletes the old node and with it
                    // the list of callbacks to destroy.
                    slot->destroyCallbacks();
                    slot = std::move(n);
                    it->second = slot.get();
                    return;
                }
        }
        // Read before the move, after which `n` is null.
        m_byName[name] = n.get();
        m_nodes.push_back(std::move(n));
    };
    place(std::move(node));
    for (auto &en : entryNodes)
        place(std::move(en));
    // A parent that is unknown or not a category is skipped silently; the node itself is in the
    // map all the same.
    if (!def.parent.empty())
        if (auto *cat = dynamic_cast<EmuCategory *>(GetNode(gcstring(def.parent))))
            cat->addFeature(def.name);
}

// Reaches integer and enumeration nodes; an unknown name or another kind is ignored without an
// error. Integers are clamped to their limits, enumeration values are stored unchecked.
void EmuNodeMap::setInt(const std::string &name, std::int64_t value)
{
    INode *n = GetNode(gcstring(name));
    if (auto *i = dynamic_cast<EmuInteger *>(n))
        i->emuSet(value);
    else if (auto *e = dynamic_cast<EmuEnumeration *>(n))
        e->emuSet(value);
}

void EmuNodeMap::setFloat(const std::string &name, double value)
{
    if (auto *f = dynamic_cast<EmuFloat *>(GetNode(gcstring(name))))
        f->emuSet(value);
}

// Reads the stored value directly, without a readability check. An unknown name gives 0, which
// cannot be told from a stored 0. Booleans come back as 0 or 1, enumerations as the value of the
// current entry and commands as their execution count.
std::int64_t EmuNodeMap::getInt(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_byName.find(name);
    if (it == m_byName.end())
        return 0;
    const NodeDescription &def = it->second->definition();
    return def.kind == NodeDescription::Boolean ? std::int64_t(def.boolValue) : def.intValue;
}

// Like getInt it ignores access modes and gives 0.0 for an unknown name. It does not convert: an
// integer node yields the floatValue of its definition, not its integer.
double EmuNodeMap::getFloat(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_byName.find(name);
    return it == m_byName.end() ? 0.0 : it->second->definition().floatValue;
}

} // namespace PylonEmu
