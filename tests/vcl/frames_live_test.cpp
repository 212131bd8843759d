// The windows of both programs on a real window system: under X with a
// window manager (openbox), where frames exist, and under a Wayland
// compositor (weston). tests/vcl/live_session.sh gives each run a display of
// its own. The frames are read from the X server, not from Qt; screenshots
// are kept beside the test.
#include <signal.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "rtl/system.h"
#include "unit1.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "window_fixture.h"

namespace {

bool WaitUntil(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }

void Shot(const char* name) {
  QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(ZVK_LIVE_DIR "/") + name);
}

// ---- X11 ----

xcb_connection_t* X() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(X())).data->root; }

xcb_atom_t Atom(const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(X(), xcb_intern_atom(X(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : 0;
  std::free(r);
  return a;
}

std::vector<std::uint32_t> Property(xcb_window_t w, const char* name, xcb_atom_t type) {
  std::vector<std::uint32_t> v;
  xcb_get_property_reply_t* r = xcb_get_property_reply(X(), xcb_get_property(X(), 0, w, Atom(name), type, 0, 1024), nullptr);
  if (r && r->format == 32) {
    const auto* d = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    v.assign(d, d + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return v;
}

// A window's rectangle on the screen, its border included.
QRect OnScreen(xcb_window_t w) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(X(), xcb_get_geometry(X(), w), nullptr);
  if (!g) return {};
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(X(), xcb_translate_coordinates(X(), w, g->root, 0, 0), nullptr);
  QRect r;
  if (t) r = QRect(t->dst_x - g->border_width, t->dst_y - g->border_width, g->width + 2 * g->border_width,
                   g->height + 2 * g->border_width);
  std::free(t);
  std::free(g);
  return r;
}

// The window manager's frame around a window: its ancestor just below the
// root window.
QRect Frame(xcb_window_t w) {
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(X(), xcb_query_tree(X(), w), nullptr);
    if (!tree) return {};
    const xcb_window_t parent = tree->parent, root = tree->root;
    std::free(tree);
    if (parent == root || parent == XCB_NONE) return OnScreen(w);
    w = parent;
  }
}

// Asks for the maximised state on or off, as a title bar's buttons and a
// task bar do.
void RequestMaximised(xcb_window_t w, bool on) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = w;
  e.type = Atom("_NET_WM_STATE");
  e.data.data32[0] = on ? 1 : 0;
  e.data.data32[1] = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
  e.data.data32[2] = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  e.data.data32[3] = 2;  // from the user
  xcb_send_event(X(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(X());
}

// The window manager says the window is maximised. (The program too names
// the state on a window it asks to be maximised, before it is.)
bool Maximised(xcb_window_t w) {
  const auto states = Property(w, "_NET_WM_STATE", XCB_ATOM_ATOM);
  return std::find(states.begin(), states.end(), Atom("_NET_WM_STATE_MAXIMIZED_VERT")) != states.end();
}

// Maximised, and the window manager has made it so: the frame is the
// screen, the window inside it as wide as the screen.
bool MaximisedOn(xcb_window_t w, const QRect& screen) {
  return Maximised(w) && Frame(w) == screen && OnScreen(w).width() == screen.width() && OnScreen(w) != Frame(w);
}

xcb_window_t Id(const vcl::TForm& f) { return static_cast<xcb_window_t>(f.Widget()->winId()); }

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

class InstallerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::SetDialogInterceptor([](const vcl::DialogRequest&) { return vcl::DialogAnswer{vcl::IDOK, {}}; });
    rtl::SetHaltHandler([](int) {});
    window_ = std::make_unique<inst::TForm1>(nullptr);
    window_->ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->Widget(), 20000));
  }
  void TearDown() override {
    window_.reset();
    rtl::SetHaltHandler({});
    vcl::SetDialogInterceptor({});
  }
  inst::TForm1& W() { return *window_; }
  std::unique_ptr<inst::TForm1> window_;
};

class MainWindow : public zvk::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteDataFiles();
    Create();
    Show();
    // The title's end makes the window anew, with a frame: as in the
    // program, the first window is on the screen before.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W().Widget(), 20000));
    RunTitle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W().Widget(), 20000));
  }
};

}  // namespace

// ---- under X, with openbox ----

class FramesX11 : public InstallerWindow {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(WaitUntil([] { return Property(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).size() == 1; }))
        << "no window manager";
    InstallerWindow::SetUp();
  }
};

// The installer's form puts the frame's corner at 26,107 and makes the
// inside 545 x 214.
TEST_F(FramesX11, TheInstallersFrameStandsWhereItsFormSays) {
  const xcb_window_t w = Id(W());
  ASSERT_TRUE(WaitUntil([&] { return Frame(w).topLeft() == QPoint(26, 107) && Frame(w) != OnScreen(w); }))
      << "frame at " << Text(Frame(w));
  EXPECT_EQ(OnScreen(w).size(), QSize(545, 214));
  // The form's bounds are the frame the window manager drew.
  EXPECT_TRUE(WaitUntil([&] { return QRect(W().Left(), W().Top(), W().Width(), W().Height()) == Frame(w); }))
      << Text(QRect(W().Left(), W().Top(), W().Width(), W().Height())) << " against " << Text(Frame(w));
  EXPECT_EQ(W().ClientWidth(), 545);
  EXPECT_EQ(W().ClientHeight(), 214);
  // At start the focus is on "Annulla", which shows the default frame.
  EXPECT_TRUE(W().BtnEsci->Focused());
  EXPECT_TRUE(W().BtnEsci->ShowsDefaultFrame());
  EXPECT_FALSE(W().CreateButton->ShowsDefaultFrame());
  EXPECT_FALSE(W().DestroyButton->ShowsDefaultFrame());
  QTest::qWait(300);
  Shot("installer_start.png");
  W().DirName->SetFocus();
  EXPECT_TRUE(WaitUntil([&] { return W().CreateButton->ShowsDefaultFrame(); }));
  QTest::qWait(300);
  Shot("installer_field.png");
}

// A window of fixed size is not maximised, whoever asks.
TEST_F(FramesX11, TheInstallerIsNotMaximised) {
  const xcb_window_t w = Id(W());
  ASSERT_TRUE(WaitUntil([&] { return Frame(w).topLeft() == QPoint(26, 107) && Frame(w) != OnScreen(w); }));
  const QRect frame = Frame(w);
  const auto allowed = Property(w, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM);
  EXPECT_EQ(std::find(allowed.begin(), allowed.end(), Atom("_NET_WM_ACTION_MAXIMIZE_HORZ")), allowed.end());
  EXPECT_EQ(std::find(allowed.begin(), allowed.end(), Atom("_NET_WM_ACTION_RESIZE")), allowed.end());
  RequestMaximised(w, true);
  QTest::qWait(700);
  EXPECT_FALSE(Maximised(w));
  EXPECT_EQ(Frame(w), frame);
  EXPECT_EQ(OnScreen(w).size(), QSize(545, 214));
}

class MainWindowX11 : public MainWindow {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(WaitUntil([] { return Property(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).size() == 1; }));
    MainWindow::SetUp();
  }
};

// Restored by the user, the workbench's window takes its bounds: centred on
// the 640 x 480 screen its frame is 648 x 488 at -4,-4, so the caption stays
// on the screen, where it can be taken to move or maximise the window.
TEST_F(MainWindowX11, ARestoredMainWindowKeepsItsCaptionOnTheScreen) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 640, 480));
  const xcb_window_t w = Id(W());
  const QRect screen(0, 0, 640, 480);
  ASSERT_TRUE(WaitUntil([&] { return MaximisedOn(w, screen); }, 20000)) << "not maximised: " << Text(Frame(w));
  QTest::qWait(500);  // the user looks at it a moment
  const QRect restored(-4, -4, 648, 488);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    RequestMaximised(w, false);
    // On its way the window never puts its caption above the screen.
    int lowestTop = 480;
    EXPECT_TRUE(WaitUntil([&] {
      if (!Maximised(w)) lowestTop = std::min(lowestTop, OnScreen(w).top());
      return !Maximised(w) && Frame(w) == restored;
    })) << Text(Frame(w));
    EXPECT_GT(lowestTop, 0);
    QTest::qWait(500);  // and it stays so
    EXPECT_FALSE(Maximised(w));
    EXPECT_EQ(Frame(w), restored) << Text(Frame(w));
    const QRect client = OnScreen(w);
    EXPECT_GT(client.top(), 0) << "the caption is above the screen";
    EXPECT_TRUE(restored.contains(client));
    if (round == 1) Shot("workbench_restored.png");
    RequestMaximised(w, true);
    EXPECT_TRUE(WaitUntil([&] { return MaximisedOn(w, screen); })) << Text(Frame(w));
    QTest::qWait(500);
  }
}

// The window manager paused (the session names its process) while it
// lives: its answers come late, as from one busy elsewhere.
class PausedWindowManager {
 public:
  PausedWindowManager() {
    const char* pid = std::getenv("ZVK_LIVE_WM_PID");
    pid_ = pid ? std::atoi(pid) : 0;
    paused_ = pid_ > 0 && kill(pid_, SIGSTOP) == 0;
  }
  ~PausedWindowManager() {
    if (paused_) kill(pid_, SIGCONT);
  }
  bool Paused() const { return paused_; }

 private:
  pid_t pid_ = 0;
  bool paused_ = false;
};

class LateWindowManagerX11 : public zvk::testing::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(WaitUntil([] { return Property(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).size() == 1; }));
    WindowTest::SetUp();
    WriteDataFiles();
    Create();
    Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W().Widget(), 20000));
  }
  // Makes a change of the window's border while the window manager is
  // paused, and gives the program time to do all it does about it.
  void WithTheWindowManagerPaused(const std::function<void()>& change) {
    PausedWindowManager paused;
    ASSERT_TRUE(paused.Paused()) << "no window manager's process to pause";
    change();
    QTest::qWait(400);
  }
};

// A change of border hides the window and shows it anew, asking again for
// the maximised state. However late the window manager deals with the hidden
// window, the window shown after it ends maximised: with a caption after the
// title (and restored, at its bounds at once), borderless over the whole
// screen for the credits.
TEST_F(LateWindowManagerX11, TheWindowStaysMaximisedThroughItsBorderChanges) {
  const QRect screen(0, 0, 640, 480);
  ASSERT_NO_FATAL_FAILURE(WithTheWindowManagerPaused([&] { RunTitle(); }));
  xcb_window_t w = Id(W());
  EXPECT_TRUE(WaitUntil([&] { return MaximisedOn(w, screen); }, 10000)) << "after the title: " << Text(Frame(w));
  QTest::qWait(500);  // and it stays so
  EXPECT_TRUE(MaximisedOn(w, screen)) << "after the title: " << Text(Frame(w));
  Shot("workbench_late_window_manager.png");
  RequestMaximised(w, false);
  int lowestTop = 480;
  EXPECT_TRUE(WaitUntil([&] {
    if (!Maximised(w)) lowestTop = std::min(lowestTop, OnScreen(w).top());
    return !Maximised(w) && Frame(w) == QRect(-4, -4, 648, 488);
  })) << "restored: " << Text(Frame(w));
  EXPECT_GT(lowestTop, 0) << "the caption went above the screen";

  ASSERT_NO_FATAL_FAILURE(WithTheWindowManagerPaused([&] { W().Image1->Click(); }));
  w = Id(W());
  EXPECT_TRUE(WaitUntil([&] { return Maximised(w) && OnScreen(w) == screen && Frame(w) == screen; }, 10000))
      << "the credits: " << Text(OnScreen(w)) << " in " << Text(Frame(w));
}

// ---- under Wayland, with weston ----

class FramesWayland : public InstallerWindow {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    InstallerWindow::SetUp();
  }
};

// Qt's own title bar on Wayland offers a maximise button to every window;
// a compositor ends a program whose maximised window keeps another size.
// The installer's window, maximised at any pace, stays alive and comes back
// to its size.
TEST_F(FramesWayland, MaximisingTheInstallerEndsNothing) {
  QWindow* window = W().Widget()->windowHandle();
  ASSERT_TRUE(window);
  EXPECT_TRUE(WaitUntil([&] { return W().Widget()->size() == QSize(545, 214); }));
  for (int pause : {0, 0, 5, 20, 50, 100, 200, 400, 800}) {
    window->setWindowStates(window->windowStates() ^ Qt::WindowMaximized);  // the maximise button
    QTest::qWait(pause);
  }
  EXPECT_TRUE(WaitUntil([&] { return window->windowStates() == Qt::WindowNoState; }));
  QTest::qWait(1000);  // a protocol error would have ended the process by now
  EXPECT_EQ(window->windowStates(), Qt::WindowNoState);
  EXPECT_EQ(W().Widget()->size(), QSize(545, 214));
  EXPECT_EQ(W().Widget()->maximumSize(), QSize(545, 214));
}

class MainWindowWayland : public MainWindow {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    MainWindow::SetUp();
  }
};

// The workbench's window opens maximised (the compositor gives it the
// output but for its panel) and, restored, has its outer size.
TEST_F(MainWindowWayland, TheMainWindowMaximisesAndRestores) {
  QWindow* window = W().Widget()->windowHandle();
  const QSize output = QGuiApplication::primaryScreen()->geometry().size();
  auto maximised = [&] {
    const QSize s = W().Widget()->frameGeometry().size();
    return (window->windowStates() & Qt::WindowMaximized) && s.width() == output.width() &&
           s.height() > output.height() - 100;
  };
  ASSERT_TRUE(WaitUntil(maximised)) << Text(W().Widget()->frameGeometry());
  window->setWindowStates(Qt::WindowNoState);
  EXPECT_TRUE(WaitUntil([&] { return W().Widget()->frameGeometry().size() == QSize(648, 488); }))
      << Text(W().Widget()->frameGeometry());
  window->setWindowStates(Qt::WindowMaximized);
  EXPECT_TRUE(WaitUntil(maximised)) << Text(W().Widget()->frameGeometry());
}
