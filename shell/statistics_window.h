// The statistics window: how many tiles of each kind the current game has dealt.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

namespace velmora {

struct Game;

// ": %d" with the count.
QString statisticCountText(std::int16_t count);

class StatisticsWindow : public QWidget {
  Q_OBJECT

 public:
  // The client size: what a 150 x 250 window with a caption and a thin border held.
  static constexpr int ClientWidth = 148;
  static constexpr int ClientHeight = 229;

  // A tool window owned by `owner`, at the screen position `at` (its frame's corner).
  StatisticsWindow(const Game& game, QWidget* owner, QPoint at, const QString& title);

  // How often it has painted, for tests.
  std::uint64_t paintCount() const { return paintCount_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  const Game& game_;
  std::uint64_t paintCount_ = 0;
};

}  // namespace velmora
