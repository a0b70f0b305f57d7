#pragma once

#include "zmgui_global.h"

#include <ZMeasurementParallel.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementSegment3p.h>

#include <QtCore/QSharedPointer>
#include <QtGui/QUndoCommand>

#include <type_traits>

// Replaces the whole value core of a measurement (the points of a parallel
// or a three-point segment, the rectangle of a shape) in one undoable step.
// The moves of one drag merge: the first command keeps the core from before
// the drag and takes the newest core of each later command for the same
// measurement. Commands for other measurement kinds share the id but never
// merge.
template <class M>
class ZMCoreCommand : public QUndoCommand
{
public:
    using Core = std::decay_t<decltype(std::declval<const M &>().core())>;

    ZMCoreCommand(QSharedPointer<M> measurement, const Core &oldCore, const Core &newCore);
    ~ZMCoreCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

    QSharedPointer<M> measurement() const { return m_measurement; }
    Core oldCore() const { return m_oldCore; }
    Core newCore() const { return m_newCore; }

    static constexpr int Id = 32;

private:
    QSharedPointer<M> m_measurement;
    Core m_oldCore;
    Core m_newCore;
};

template <class M>
ZMCoreCommand<M>::ZMCoreCommand(QSharedPointer<M> measurement, const Core &oldCore, const Core &newCore)
    : QUndoCommand(nullptr)
    , m_measurement(std::move(measurement))
    , m_oldCore(oldCore)
    , m_newCore(newCore)
{
}

template <class M>
ZMCoreCommand<M>::~ZMCoreCommand() = default;

template <class M>
void ZMCoreCommand<M>::undo()
{
    if (m_measurement)
        m_measurement->setCore(m_oldCore);
}

template <class M>
void ZMCoreCommand<M>::redo()
{
    if (m_measurement)
        m_measurement->setCore(m_newCore);
}

template <class M>
int ZMCoreCommand<M>::id() const
{
    return Id;
}

template <class M>
bool ZMCoreCommand<M>::mergeWith(const QUndoCommand *other)
{
    auto next = dynamic_cast<const ZMCoreCommand<M> *>(other);
    if (!next || next->m_measurement != m_measurement)
        return false;
    m_newCore = next->m_newCore;
    return true;
}

extern template class ZMGUI_EXPORT ZMCoreCommand<ZMeasurementParallel>;
extern template class ZMGUI_EXPORT ZMCoreCommand<ZMeasurementRectBase>;
extern template class ZMGUI_EXPORT ZMCoreCommand<ZMeasurementSegment3p>;
