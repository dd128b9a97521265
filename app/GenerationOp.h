#pragma once

#include "evo/core/Operator.h"

#include <QObject>
#include <QString>

#include <memory>

namespace parquo {

// The engine's user operator that tells how far a run has come: the run loop applies it
// after the initial population is evaluated and after every generation. It is owned by a
// shared pointer and emits from the thread of the run it serves.
class GenerationOp : public QObject, public evo::Operator {
    Q_OBJECT

public:
    // Emits setGeneration with the state's generation number as an unsigned decimal. True.
    bool apply(evo::ServicesP state) override;

signals:
    // The generation just reached, "0" for the initial population.
    void setGeneration(const QString& generation);
};

using GenerationOpP = std::shared_ptr<GenerationOp>;

}  // namespace parquo
