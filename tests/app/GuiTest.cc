#include "tests/app/GuiTest.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <sstream>

#include "platform/qt/QtDialogs.h"

QApplication& TestApp() { return EnsureApplication(); }

namespace {
// Destroys the application object after the last test, before exit.
class TApplicationEnvironment : public testing::Environment {
 public:
  void TearDown() override { ReleaseApplication(); }
};
const testing::Environment* const kApplicationEnvironment =
    testing::AddGlobalTestEnvironment(new TApplicationEnvironment);
}  // namespace

void WhenWindowShows(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
  TestApp();
  auto* poll = new QTimer(qApp);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, find = std::move(find), act = std::move(act)] {
    QWidget* window = find();
    if (!window) return;
    poll->stop();
    poll->deleteLater();
    act(window);
  });
  poll->start();
}

void WhenModal(std::function<void(QWidget*)> act) {
  WhenWindowShows(
      [] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->isVisible() ? modal : nullptr;
      },
      std::move(act));
}

TProgramFolder::TProgramFolder(std::string iniLines, std::string metaTags) {
  TestApp();
  if (!iniLines.empty()) WriteBytes(Ini(), "[Options]\n" + iniLines);
  if (!metaTags.empty()) WriteBytes(Meta(), metaTags);
  Quorvel = std::make_unique<TQuorvel>(Dir.Dir());
}

std::vector<std::pair<std::string, std::string>> TProgramFolder::IniKeys() const {
  std::vector<std::pair<std::string, std::string>> keys;
  std::istringstream lines(ReadBytes(Ini()));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq != std::string::npos) keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return keys;
}

std::string TProgramFolder::IniValue(std::string_view key) const {
  for (const auto& [name, value] : IniKeys())
    if (name == key) return value;
  return "<missing>";
}
