#include "app/GenerationOp.h"

#include "evo/core/Services.h"

#include <utility>

namespace parquo {

GenerationOp::GenerationOp(StopRequest stop) : stopRequest(std::move(stop)) {}

bool GenerationOp::apply(evo::ServicesP state)
{
    emit setGeneration(QString::number(state->generation()));
    if (stopRequest && *stopRequest)
        state->requestTermination();
    return true;
}

}  // namespace parquo
