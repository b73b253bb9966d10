#pragma once
// The script's answers, with something done (on another workstation) while a
// question is open, before it is answered: the first question after
// `meanwhile` is set runs it once.
#include "ui/Prompt.h"

#include <functional>
#include <utility>

namespace testing_support {

struct MeanwhilePrompt : ui::ScriptedPrompt {
    std::function<void()> meanwhile;
    ui::Answer message(const ui::Message& m) override
    {
        if (m.buttons != ui::Buttons::Ok && meanwhile) std::exchange(meanwhile, nullptr)();
        return ui::ScriptedPrompt::message(m);
    }
};

} // namespace testing_support
