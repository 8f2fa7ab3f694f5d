#include <wx/button.h>

#include "gui/config_dialog.h"
#include "window_fixture.h"

namespace vantor::test {
namespace {

class KeyDialogTest : public WindowTest {
 protected:
  // The buttons' labels as the dialog shows them for keys.
  std::array<std::string, kKeyBindingCount> ShownLabels(KeyBindings keys) {
    std::array<std::string, kKeyBindingCount> labels;
    ConfigDialog dialog(&OpenWindow(), &keys);
    dialog.CallAfter([&] {
      for (int index = 0; index < kKeyBindingCount; ++index) {
        labels[index] = std::string(dialog.FindWindow(index)->GetLabel().utf8_str());
      }
      dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    return labels;
  }
};

// config.cfg keeps the codes; the player reads the keys.
TEST_F(KeyDialogTest, EachButtonNamesItsKeyWithItsCode) {
  const auto labels = ShownLabels(KeyBindings{});
  EXPECT_EQ(labels[kKeyUp], "W (87)");
  EXPECT_EQ(labels[kKeyStart], "Return (13)");
  EXPECT_EQ(labels[kKeySaveState], "F5 (344)");
  EXPECT_EQ(labels[kKeyDecSlot], "F7 (346)");
}

TEST_F(KeyDialogTest, AKeyForTwoActionsIsMarkedOnBothButtons) {
  KeyBindings keys;
  keys.pause = keys.up;
  const auto labels = ShownLabels(keys);
  EXPECT_EQ(labels[kKeyUp], "W (87) !");
  EXPECT_EQ(labels[kKeyPause], "W (87) !");
  EXPECT_EQ(labels[kKeyDown], "S (83)");
}

}  // namespace
}  // namespace vantor::test
