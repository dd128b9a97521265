#include "app/GenerationOp.h"

#include "evo/core/Services.h"

namespace parquo {

bool GenerationOp::apply(evo::ServicesP state)
{
    emit setGeneration(QString::number(state->generation()));
    return true;
}

}  // namespace parquo
