#pragma once

#include <pylon/PylonEmulator.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace PylonEmu {

class EmuNodeMap;

struct CallbackEntry
{
    GenApi::CallbackHandleType handle = 0;
    GenApi::CNodeCallback *callback = nullptr;
    std::vector<std::thread::id> busy; // threads inside its outside-lock call
    bool destroyPending = false;       // deregistered from inside its own call
};

class EmuNode : public virtual GenApi::INode, public virtual GenApi::IValue
{
public:
    EmuNode(EmuNodeMap *map, const NodeDescription &def);
    ~EmuNode() override;

    GenApi::EAccessMode GetAccessMode() const override;
    GenICam::gcstring GetName(bool fullQualified = false) const override;
    GenICam::gcstring GetDisplayName() const override;
    GenApi::EVisibility GetVisibility() const override { return m_def.visibility; }
    bool IsFeature() const override { return m_def.feature; }
    GenApi::INodeMap *GetNodeMap() const override;
    GenApi::CallbackHandleType RegisterCallback(GenApi::CNodeCallback *callback) override;
    bool DeregisterCallback(GenApi::CallbackHandleType handle) override;
    GenApi::INode *GetNode() override { return this; }

    const NodeDescription &definition() const { return m_def; }
    // Destroys every callback still registered (the node map goes).
    void destroyCallbacks();

protected:
    void checkReadable() const;
    void checkWritable() const;
    // Runs the callbacks of a change; called with the map's lock held, which
    // it releases for the outside-lock calls.
    void fireChanged(std::unique_lock<std::recursive_mutex> &lock);

    EmuNodeMap *m_map;
    NodeDescription m_def;
    std::vector<std::shared_ptr<CallbackEntry>> m_callbacks;
};

class EmuNodeMap : public GenApi::INodeMap
{
public:
    explicit EmuNodeMap(const std::string &deviceName = "Device");
    ~EmuNodeMap() override;

    void GetNodes(GenApi::NodeList_t &nodes) const override;
    GenApi::INode *GetNode(const GenICam::gcstring &name) const override;
    GenICam::gcstring GetDeviceName() override { return m_deviceName; }

    // Adds a node (replacing one of the same name, which keeps its place).
    void add(const NodeDescription &def);

    std::recursive_mutex &mutex() { return m_mutex; }
    std::mutex &callbackMutex() { return m_cbMutex; }
    std::condition_variable &callbackIdle() { return m_cbIdle; }
    GenApi::CallbackHandleType nextHandle() { return ++m_lastHandle; }

    // Whether size and format are locked.
    void setGrabbing(bool grabbing) { m_grabbing = grabbing; }
    bool isGrabbing() const { return m_grabbing; }

    // Called after a value was changed through the node interfaces (not by
    // the emulator itself), outside the lock.
    std::function<void(EmuNode *)> onUserChange;

    // Emulator access, bypassing access modes; fires the callbacks.
    void setInt(const std::string &name, std::int64_t value);
    void setFloat(const std::string &name, double value);
    std::int64_t getInt(const std::string &name);
    double getFloat(const std::string &name);

private:
    std::string m_deviceName;
    mutable std::recursive_mutex m_mutex;
    std::mutex m_cbMutex;
    std::condition_variable m_cbIdle;
    GenApi::CallbackHandleType m_lastHandle = 0;
    std::vector<std::unique_ptr<EmuNode>> m_nodes;
    std::map<std::string, EmuNode *> m_byName;
    std::atomic<bool> m_grabbing{false};
};

} // namespace PylonEmu
