#include "frontend/files/exit_save.h"

namespace vantor {

bool SaveBeforeExit(const std::function<WriteResult()>& save,
                    const std::function<SaveFailureChoice(const WriteResult& failure)>& ask) {
  while (true) {
    const WriteResult result = save();
    if (result) return true;
    const SaveFailureChoice choice = ask(result);
    if (choice != SaveFailureChoice::Retry) return choice == SaveFailureChoice::QuitWithoutSaving;
  }
}

}  // namespace vantor
