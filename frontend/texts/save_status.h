// The status bar's words for saves: a state saved with F5, and the battery
// file kept while the game plays. Status texts are French, as the others; a
// failure stays up until the next try says otherwise.
#pragma once

#include <string>

#include "frontend/texts/status_messages.h"
#include "platform/file_io.h"

namespace vantor {

// While another program runs the same game and the user has not allowed
// this one to write its saves too.
std::string SavesOffStatus();

// After a state save and the battery write that goes with it: saved, or
// why not (the state's failure first, as the slot is what the player asked for).
StatusMessage StateSaveStatus(const WriteResult& state, const WriteResult& battery);

// The autosave failing with its reason, or working again.
StatusMessage AutosaveStatus(const WriteResult& outcome);

}  // namespace vantor
