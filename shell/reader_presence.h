// Whether an assistive technology listens: what a screen reader alone needs is made only then.
#pragma once

#include <QAccessible>
#include <functional>

namespace velmora {

// Tells `changed` whether an assistive technology listens: at once, as Qt knows it now, and
// again whenever one starts or stops listening (Qt's accessibility turned on or off).
class ReaderPresence final : public QAccessible::ActivationObserver {
 public:
  explicit ReaderPresence(std::function<void(bool listening)> changed);
  ~ReaderPresence() override;
  ReaderPresence(const ReaderPresence&) = delete;
  ReaderPresence& operator=(const ReaderPresence&) = delete;

  void accessibilityActiveChanged(bool active) override;

 private:
  std::function<void(bool)> changed_;
};

}  // namespace velmora
