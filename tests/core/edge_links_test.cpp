// The edge links: every edge point leads to the neighbour it faces, and back.
#include <gtest/gtest.h>

#include "board/edge_links.h"

namespace velmora {
namespace {

TEST(EdgeLinks, EachEdgePointFacesItsNeighbourAndTheWayBackReturns) {
  // The 4 x 4 grid's points row by row: the top row's middle two, the left column's middle
  // two, the right column's and the bottom row's lie on an edge; the corners and the
  // middle four do not.
  struct Case {
    AnchorPoint exit;
    int dColumn;
    int dRow;
  };
  const Case edges[] = {{1, 0, -1}, {2, 0, -1}, {4, -1, 0}, {8, -1, 0},
                        {7, 1, 0},  {11, 1, 0}, {13, 0, 1}, {14, 0, 1}};
  for (const Case& c : edges) {
    SCOPED_TRACE(c.exit);
    const std::optional<EdgeLink> link = edgeLink(c.exit);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->dColumn, c.dColumn);
    EXPECT_EQ(link->dRow, c.dRow);
    const std::optional<EdgeLink> back = edgeLink(link->entry);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->entry, c.exit);
    EXPECT_EQ(back->dColumn, -c.dColumn);
    EXPECT_EQ(back->dRow, -c.dRow);
  }
  for (AnchorPoint inside : {0, 3, 5, 6, 9, 10, 12, 15, -1, 16})
    EXPECT_FALSE(edgeLink(inside).has_value()) << inside;
}

}  // namespace
}  // namespace velmora
