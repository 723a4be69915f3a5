// Whether the program's own title bar offers minimise: only where the compositor says it can
// minimise a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "shell/wayland_offers.h"

namespace velmora::test {
namespace {

TEST(WaylandOffers, MinimiseOnlyWhereTheCompositorListsIt) {
  using Capabilities = std::optional<std::vector<std::uint32_t>>;
  // xdg_toplevel's wm_capabilities: window menu 1, maximise 2, full screen 3, minimise 4.
  struct Case {
    std::uint32_t wmBaseVersion;
    Capabilities capabilities;
    bool minimise;
  };
  const Case cases[] = {
      // Older compositors tell nothing (Weston 10 announces xdg_wm_base 1).
      {1, std::nullopt, false},
      {4, std::nullopt, false},
      // Capabilities an older version could not have sent are not believed.
      {4, std::vector<std::uint32_t>{4}, false},
      {5, std::nullopt, false},
      {5, std::vector<std::uint32_t>{}, false},
      {5, std::vector<std::uint32_t>{1, 2, 3}, false},
      {5, std::vector<std::uint32_t>{4}, true},
      {5, std::vector<std::uint32_t>{1, 2, 3, 4}, true},
      {6, std::vector<std::uint32_t>{3, 4}, true},
      {6, std::vector<std::uint32_t>{2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "version " << c.wmBaseVersion << ", "
                 << (c.capabilities ? c.capabilities->size() : 0) << " capabilities");
    EXPECT_EQ(offersMinimise(c.wmBaseVersion, c.capabilities), c.minimise);
  }
}

}  // namespace
}  // namespace velmora::test
