// The statistics window: how many tiles of each kind the current game has dealt.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "game/game.h"
#include "ui/placements.h"

namespace velmora {

class Session;

// ": %d" with the count.
QString statisticCountText(std::int16_t count);

class StatisticsWindow : public QWidget {
  Q_OBJECT

 public:
  // The client size: what a 150 x 250 window with a caption and a thin border held.
  static constexpr int ClientWidth = StatisticsClientWidth;
  static constexpr int ClientHeight = StatisticsClientHeight;

  // A tool window owned by `owner`, at the screen position `at` (its frame's corner).
  StatisticsWindow(const Session& session, QWidget* owner, QPoint at, const QString& title);

  // How often it has painted, for tests.
  std::uint64_t paintCount() const { return paintCount_; }
  // Whether its latest paint showed the counts the session holds now.
  bool showsCurrentCounts() const;
  // The counts its latest whole paint showed, and those of the game under way.
  const KindCounts& shownCounts() const { return shownCounts_; }
  const KindCounts& currentCounts() const;
  // The counts' font: the window's own, or a smaller size of it where a count would not fit.
  const QFont& countFont() const { return countFont_; }
  // The client, which shows the counts and pictograms in its own coordinates.
  const QWidget& client() const { return *client_; }

 protected:
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  class Client;
  // Draws the client's picture; `region` is what the client repaints.
  void paintClient(QWidget& client, const QRegion& region);

  const Session& session_;
  QWidget* client_ = nullptr;
  std::uint64_t paintCount_ = 0;
  bool painted_ = false;
  KindCounts shownCounts_{};
  QFont countFont_;
};

}  // namespace velmora
