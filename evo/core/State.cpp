#include "evo/core/State.h"

#include "evo/core/SimpleRandomizer.h"

#include <iostream>
#include <utility>

namespace evo {

State::State()
    : randomSource(std::make_shared<SimpleRandomizer>(0)),
      parameters(std::make_shared<Registry>()),
      engineLogger(std::make_shared<Logger>()),
      evolutionContext(std::make_shared<EvolutionContext>())
{
}

RegistryP State::registry() const
{
    return parameters;
}

LoggerP State::logger() const
{
    return engineLogger;
}

RandomizerP State::randomizer() const
{
    return randomSource;
}

EvolutionContextP State::context() const
{
    return evolutionContext;
}

std::uint32_t State::generation() const
{
    return evolutionContext->generation;
}

std::uint32_t State::elapsedSeconds() const
{
    return secondsElapsed;
}

void State::setEvaluator(EvaluateOpP evaluator)
{
    evaluateOp = std::move(evaluator);
}

bool State::addUserOperator(OperatorP userOperator)
{
    userOperators.push_back(std::move(userOperator));
    return true;
}

void State::requestTermination()
{
    evolutionContext->terminate = true;
}

FitnessP State::fitnessPrototype()
{
    if (!prototype && evaluateOp) {
        evolutionContext->evaluated = sampleIndividual;
        try {
            prototype = evaluateOp->evaluate(sampleIndividual);
        } catch (...) {
            std::cerr << "Error in evaluation operator!" << std::endl;
        }
    }
    return prototype;
}

StateP State::sharedSelf()
{
    return shared_from_this();
}

}  // namespace evo
