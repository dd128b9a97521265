#pragma once

#include "evo/core/Operator.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace parquo {

// Set from any thread to ask a batch to stop at the end of the generation under way.
using StopRequest = std::shared_ptr<std::atomic<bool>>;

// The engine's user operator that tells how far a run has come: the run loop applies it
// after the initial population is evaluated and after every generation. It lives on the
// thread of the runs it serves and is owned by a shared pointer. When given a stop
// request, it ends the run once the request is set.
class GenerationOp : public QObject, public evo::Operator {
    Q_OBJECT

public:
    explicit GenerationOp(StopRequest stop = nullptr);

    // Emits setGeneration with the state's generation number as an unsigned decimal, then
    // asks the state to stop when a stop is requested. True.
    bool apply(evo::ServicesP state) override;

signals:
    // The generation just reached, "0" for the initial population.
    void setGeneration(const QString& generation);

private:
    StopRequest stopRequest;
};

using GenerationOpP = std::shared_ptr<GenerationOp>;

}  // namespace parquo
