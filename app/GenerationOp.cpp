#include "app/GenerationOp.h"

#include "evo/core/State.h"

namespace parquo {

bool GenerationOp::apply(evo::StateP state)
{
    emit setGeneration(QString::number(state->generation()));
    return true;
}

}  // namespace parquo
