// The battery file written as the program ends, with the user deciding
// what happens when that fails: the game's progress is at stake.
#pragma once

#include <functional>

#include "platform/file_io.h"

namespace vantor {

enum class SaveFailureChoice { Retry, QuitWithoutSaving, Cancel };

// Runs save until it works or the user, asked with the failure each time,
// gives up on it. True when the program may end; false when the user chose
// to go back to the game.
bool SaveBeforeExit(const std::function<WriteResult()>& save,
                    const std::function<SaveFailureChoice(const WriteResult& failure)>& ask);

}  // namespace vantor
