/*
 * Declares the interfaces through which a program reads and changes camera features as nodes of a
 * node map. A program asks an INodeMap for an INode by name, turns it into a typed view with a
 * CPointer such as CIntegerPtr, tests its access mode with the helpers at the end and then reads
 * or writes through the typed interface. Code that wants to hear of changes registers a
 * CNodeCallback on the node. The node interfaces are abstract, and a node's type is found at run
 * time with dynamic_cast.
 */
#pragma once

#include "GenICamBase.h"

#include <vector>

namespace GenApi {

using GenICam::gcstring;
using int64_t = std::int64_t;

// These are plain numbers and not bit flags: RW (4) is not WO | RO (3). Test them with IsReadable,
// IsWritable and IsAvailable.
enum EAccessMode { NI = 0, NA = 1, WO = 2, RO = 3, RW = 4, _UndefinedAccesMode = 5 };
// The values rise from Beginner to Invisible, so a threshold works as a filter: visibility <=
// Expert admits Beginner and Expert. The undefined value, 99, lies above them all.
enum EVisibility { Beginner = 0, Expert = 1, Guru = 2, Invisible = 3, _UndefinedVisibility = 99 };
enum ERepresentation {
    Linear = 0,
    Logarithmic = 1,
    Boolean = 2,
    PureNumber = 3,
    HexNumber = 4,
    IPV4Address = 5,
    MACAddress = 6,
    _UndefinedRepresentation = 7
};
enum EInterfaceType {
    intfIValue = 0,
    intfIBase = 1,
    intfIInteger = 2,
    intfIBoolean = 3,
    intfICommand = 4,
    intfIFloat = 5,
    intfIString = 6,
    intfIRegister = 7,
    intfICategory = 8,
    intfIEnumeration = 9,
    intfIEnumEntry = 10,
    intfIPort = 11
};
// Each change of a node calls every callback of the node twice: first with
// cbPostInsideLock while the node map's lock is held, then with
// cbPostOutsideLock after it has been released.
enum ECallbackType { cbPostInsideLock = 1, cbPostOutsideLock = 2 };

class INode;
class INodeMap;
class CNodeCallback;
using CallbackHandleType = std::intptr_t;

// The interfaces below inherit this one virtually, so an object that is both an INode and an
// IInteger holds a single IBase, and one GetAccessMode() answers for both views.
class PYLON_EMU_EXPORT IBase
{
public:
    virtual ~IBase();
    virtual EAccessMode GetAccessMode() const = 0;
};

class PYLON_EMU_EXPORT INode : virtual public IBase
{
public:
    virtual gcstring GetName(bool fullQualified = false) const = 0;
    virtual gcstring GetDisplayName() const = 0;
    virtual EVisibility GetVisibility() const = 0;
    virtual bool IsFeature() const = 0;
    virtual EInterfaceType GetPrincipalInterfaceType() const = 0;
    virtual INodeMap *GetNodeMap() const = 0;
    // The node takes ownership of the callback and calls its Destroy() when it
    // is deregistered or when the node map goes. Deregistering waits for
    // calls of the callback in flight on other threads.
    virtual CallbackHandleType RegisterCallback(CNodeCallback *callback) = 0;
    // Do not call this while holding a lock that the callback also takes: the wait for a call in
    // flight would then never end.
    virtual bool DeregisterCallback(CallbackHandleType handle) = 0;
};

using NodeList_t = std::vector<INode *>;

class PYLON_EMU_EXPORT IValue : virtual public IBase
{
public:
    virtual INode *GetNode() = 0;
    virtual gcstring ToString(bool verify = false, bool ignoreCache = false) = 0;
    virtual void FromString(const gcstring &value, bool verify = true) = 0;
};

using FeatureList_t = std::vector<IValue *>;

class PYLON_EMU_EXPORT IInteger : virtual public IValue
{
public:
    virtual void SetValue(int64_t value, bool verify = true) = 0;
    virtual int64_t GetValue(bool verify = false, bool ignoreCache = false) = 0;
    // In GenICam the valid values are GetMin() + n * GetInc() up to GetMax(): a minimum of 4, a
    // maximum of 20 and an increment of 8 allow 4, 12 and 20.
    virtual int64_t GetMin() = 0;
    virtual int64_t GetMax() = 0;
    virtual int64_t GetInc() = 0;
    virtual ERepresentation GetRepresentation() = 0;
    // Writes to the node through SetValue with verify left at true, so *width = 640 on a
    // CIntegerPtr named width changes the node's value and not the pointer.
    IInteger &operator=(int64_t value)
    {
        SetValue(value);
        return *this;
    }
};

class PYLON_EMU_EXPORT IFloat : virtual public IValue
{
public:
    virtual void SetValue(double value, bool verify = true) = 0;
    virtual double GetValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual double GetMin() = 0;
    virtual double GetMax() = 0;
    // A float node need not have an increment, unlike an integer node, so ask this before relying
    // on GetInc().
    virtual bool HasInc() = 0;
    virtual double GetInc() = 0;
    virtual ERepresentation GetRepresentation() = 0;
};

class PYLON_EMU_EXPORT IBoolean : virtual public IValue
{
public:
    virtual void SetValue(bool value, bool verify = true) = 0;
    virtual bool GetValue(bool verify = false, bool ignoreCache = false) const = 0;
};

class PYLON_EMU_EXPORT ICommand : virtual public IValue
{
public:
    virtual void Execute(bool verify = true) = 0;
    virtual bool IsDone(bool verify = true) = 0;
};

class PYLON_EMU_EXPORT IString : virtual public IValue
{
public:
    virtual void SetValue(const gcstring &value, bool verify = true) = 0;
    virtual gcstring GetValue(bool verify = false, bool ignoreCache = false) = 0;
};

class PYLON_EMU_EXPORT IEnumEntry : virtual public IValue
{
public:
    virtual gcstring GetSymbolic() const = 0;
    virtual int64_t GetValue() = 0;
};

class PYLON_EMU_EXPORT IEnumeration : virtual public IValue
{
public:
    // The entries come as INode pointers; a CEnumEntryPtr made from one gives access to its
    // symbolic name and value.
    virtual void GetEntries(NodeList_t &entries) = 0;
    virtual void SetIntValue(int64_t value, bool verify = true) = 0;
    virtual int64_t GetIntValue(bool verify = false, bool ignoreCache = false) = 0;
    virtual IEnumEntry *GetEntryByName(const gcstring &symbolic) = 0;
    virtual IEnumEntry *GetCurrentEntry(bool verify = false, bool ignoreCache = false) = 0;
};

class PYLON_EMU_EXPORT ICategory : virtual public IValue
{
public:
    virtual void GetFeatures(FeatureList_t &features) const = 0;
};

class PYLON_EMU_EXPORT IRegister : virtual public IValue
{
public:
    virtual int64_t GetLength() = 0;
};

class PYLON_EMU_EXPORT INodeMap
{
public:
    virtual ~INodeMap();
    virtual void GetNodes(NodeList_t &nodes) const = 0;
    virtual INode *GetNode(const gcstring &name) const = 0;
    virtual gcstring GetDeviceName() = 0;
};

// A callback on a node; see ECallbackType for when it is called.
class PYLON_EMU_EXPORT CNodeCallback
{
public:
    CNodeCallback(INode *node, ECallbackType callbackType) : m_node(node), m_type(callbackType) {}
    virtual ~CNodeCallback();
    // The argument tells which of the two calls this is; an implementation can compare it with
    // m_type to act in just one of them.
    virtual void operator()(ECallbackType callbackType) const = 0;
    // The node calls this instead of delete because it cannot know how the callback was allocated;
    // one made with new can delete itself here.
    virtual void Destroy() = 0;
    INode *GetNode() { return m_node; }

protected:
    INode *m_node;
    ECallbackType m_type;
};

// A typed view of a node: empty when the node is missing or of another kind;
// using an empty pointer raises a LogicalErrorException.
template <class T>
class CPointer
{
public:
    CPointer() = default;
    // Left implicit so that the result of INodeMap::GetNode() can initialise a typed pointer
    // directly. INode and IInteger are not derived from each other, so only a dynamic_cast on the
    // whole object gets from one to the other. For a float node a CIntegerPtr comes out empty,
    // without an error.
    template <class U>
    CPointer(U *p) : m_p(p ? dynamic_cast<T *>(p) : nullptr)
    {
    }
    template <class U>
    CPointer &operator=(U *p)
    {
        // A node of the wrong kind empties the pointer; the earlier target is not kept.
        m_p = p ? dynamic_cast<T *>(p) : nullptr;
        return *this;
    }
    T *operator->() const
    {
        if (!m_p)
            throw GenICam::LogicalErrorException("NULL pointer dereferenced", __FILE__, __LINE__);
        return m_p;
    }
    // Goes through operator->, so an empty pointer raises the same exception here instead of
    // forming a null reference.
    T &operator*() const { return *operator->(); }
    // Returns null for an empty pointer without raising. This conversion also lets a CPointer be
    // passed to the IBase helpers below, which answer false for null.
    operator T *() const { return m_p; }
    bool IsValid() const { return m_p != nullptr; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    // Borrowed and not deleted here, so the node must outlive this view; copies refer to the same
    // node.
    T *m_p = nullptr;
};

using CNodePtr = CPointer<INode>;
using CValuePtr = CPointer<IValue>;
using CIntegerPtr = CPointer<IInteger>;
using CFloatPtr = CPointer<IFloat>;
using CBooleanPtr = CPointer<IBoolean>;
using CCommandPtr = CPointer<ICommand>;
using CStringPtr = CPointer<IString>;
using CEnumerationPtr = CPointer<IEnumeration>;
using CEnumEntryPtr = CPointer<IEnumEntry>;
using CCategoryPtr = CPointer<ICategory>;
using CRegisterPtr = CPointer<IRegister>;

inline bool IsReadable(EAccessMode mode) { return mode == RO || mode == RW; }
inline bool IsWritable(EAccessMode mode) { return mode == WO || mode == RW; }
// Rules out just NA and NI, so a WO node is available though not readable.
inline bool IsAvailable(EAccessMode mode) { return mode != NA && mode != NI; }
// The null test comes first, so a missing node counts as not readable and callers need no check of
// their own.
inline bool IsReadable(const IBase *p) { return p && IsReadable(p->GetAccessMode()); }
inline bool IsWritable(const IBase *p) { return p && IsWritable(p->GetAccessMode()); }
inline bool IsAvailable(const IBase *p) { return p && IsAvailable(p->GetAccessMode()); }

} // namespace GenApi
