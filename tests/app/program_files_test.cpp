// What the program keeps between runs (the settings file, the window places), and its start.

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/chart_area.h"
#include "app/point_list_form.h"
#include "app/program_run.h"
#include "app/program_settings.h"
#include "app/ship_tracking_link.h"
#include "platform/shell/single_instance_lock.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/form_fixture.h"
#include "tests/app/message_box_answer.h"
#include "tests/viewer/test_layer.h"

namespace {

// Checks what outlives one run of the program and how a run starts and ends. Most tests treat a
// form as one run: a fixture's folders serve several forms in turn, and a form has to be closed
// before the next is shown, because closing is what writes the files the next one reads. Modal
// boxes and dialogs block the call that opens them, so their answers are queued beforehand. The
// start itself is tested through RunProgram and through the built program in a second process; the
// remaining tests call free functions directly.
TEST(ProgramFiles, SettingsAreWrittenOnClosingAndReadAtTheNextStart) {
  FormFixture fixture;
  {
    const auto form = fixture.ShowForm();
    // The three choices, 2, 3 and 4, differ from the defaults 0, 1 and 2, so a setting that was
    // lost cannot pass for one that was kept.
    form->RadioGroup1Click(2);
    form->RadioGroup2Click(3);
    form->SpinEdit1Change(4);
    EXPECT_TRUE(form->close());
  }
  const std::string text = ScratchFolder::Read(fixture.Folders().SettingsFolder + "/Corvaxa.INI");
  for (const char* line :
       {"[GIS Paras]\r\n", "GIS Project=ZIRE\r\n", "[HALVORIX]\r\n", "Degree Format=2\r\n",
        "Distance Format=3\r\n", "Numeric Precision=4\r\n", "Background Colour=16777215\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;

  const auto again = fixture.ShowForm();
  EXPECT_EQ(again->Settings().DegFormat, 2);
  EXPECT_EQ(again->Settings().DistFormat, 3);
  EXPECT_EQ(again->Settings().NumPrecision, 4);
  // The file holds the colour in decimal: 16777215 is 0xFFFFFF.
  EXPECT_EQ(again->GISWnd()->Color(), 0xFFFFFFu);
}

TEST(ProgramFiles, AChosenBackgroundColourShowsAtOnceAndAfterARestart) {
  FormFixture fixture;
  {
    const auto form = fixture.ShowForm();
    // The call that opens the dialog returns only when it closes, so this zero timer is queued
    // first and fires inside the dialog's own event loop.
    QTimer::singleShot(0, form.get(), [] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
      dialog->accept();
    });
    form->Shape1MouseDown();
    // Red sits in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x563412, the reverse
    // of the usual RGB order.
    EXPECT_EQ(form->GISWnd()->Color(), 0x563412u);
    // A cancelled dialog changes nothing.
    QTimer::singleShot(0, form.get(), [] { QApplication::activeModalWidget()->close(); });
    form->Shape1MouseDown();
    EXPECT_EQ(form->GISWnd()->Color(), 0x563412u);
    EXPECT_TRUE(form->close());
  }
  EXPECT_EQ(fixture.ShowForm()->GISWnd()->Color(), 0x563412u);
}

TEST(ProgramFiles, UnreadableOrOutOfRangeSettingsGiveTheDefaults) {
  FormFixture fixture;
  // Section and key names match in any case, and 0x3 is read as hexadecimal 3. The degree format 7
  // is out of range and gives 0, while "two" is no number and gives 1.
  const std::string path = fixture.Scratch().Write(
      "settings.ini",
      "[halvorix]\nDegree Format=7\nnumeric precision=0x3\nBackground Colour=0x0000FF\n"
      "Distance Format=two\n");
  const ProgramSettings settings = ReadProgramSettings(path);
  // The file names no project, and "ZIRE" is the value that stands for having none.
  EXPECT_EQ(settings.ProjectPath, "ZIRE");
  EXPECT_EQ(settings.DegFormat, 0);
  EXPECT_EQ(settings.NumPrecision, 3);
  EXPECT_EQ(settings.BackColour, 0xFFu);
  EXPECT_EQ(settings.DistFormat, 1);
  // A missing file is no error: it gives the defaults too.
  EXPECT_EQ(ReadProgramSettings(fixture.Scratch().File("missing.ini")).NumPrecision, 2);
}

TEST(ProgramFiles, AFailedSettingsWriteLetsTheUserKeepTheProgramOpen) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  // A folder where the settings file should be: the file cannot be written.
  std::filesystem::create_directories(form->SettingsFile());
  // Cancel has to come first, since it leaves the form open for the second attempt; Close then
  // gives up the settings and lets the form go.
  for (const auto answer : {QMessageBox::Cancel, QMessageBox::Close}) {
    QTimer::singleShot(0, form.get(), [answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      box->button(answer)->click();
    });
    EXPECT_EQ(form->close(), answer == QMessageBox::Close);
  }
}

TEST(ProgramFiles, TheWindowComesBackWhereItWasLeft) {
  FormFixture fixture;
  {
    const auto form = fixture.ShowForm();
    form->setGeometry(40, 50, 900, 600);
    QApplication::processEvents();
    EXPECT_TRUE(form->close());
  }
  // Shown in the desktop's frame (the test's screen has one of 2 pixels), start after start, it
  // comes back where it was left.
  for (int start = 0; start < 2; ++start) {
    const auto shown = fixture.ShowForm();
    // A place saved with the frame but restored without it would drift by the frame's 2 pixels at
    // each start, so the second round must match the first.
    EXPECT_EQ(shown->geometry(), QRect(40, 50, 900, 600)) << start;
    EXPECT_TRUE(shown->close());
  }

  // A place left on a screen that is gone is moved back onto the desktop when shown.
  {
    // Writes to the state file under the name the next form reads, as if an earlier run had ended
    // on the lost screen.
    platform::WindowStateStore store(fixture.Folders().StateFolder + "/Corvaxa.INI");
    TCorvaxa far(fixture.Folders());
    far.move(100000, 100000);
    store.Save(far, "TCorvaxa");
  }
  const auto shown = fixture.ShowForm();
  EXPECT_LT(shown->x(), 100000);
  EXPECT_LT(shown->y(), 100000);
}

// Refused with the message on standard error, also where a screen shows the error box: the box
// closes by itself, so a copy started with nobody to press OK ends on its own.
TEST(ProgramFiles, ASecondStartIsRefused) {
  FormFixture fixture;
  const platform::SingleInstanceLock first(fixture.Scratch().Path(), "Corvaxa_Mutex");
  ASSERT_TRUE(first.Acquired());
  for (const char* screen : {"offscreen", "vnc:port=0"}) {
    SCOPED_TRACE(screen);
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the second process at the folder of the lock held above, so it meets this lock and
    // not that of a copy running on the desktop.
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(fixture.Scratch().Path()));
    environment.insert("QT_QPA_PLATFORM", screen);
    // Qt's VNC screen leaves its frame buffers to the end of the process: not ours to report.
    environment.insert("LSAN_OPTIONS",
                       QString::fromStdString("suppressions=" + fixture.Scratch().Write(
                                                                    "leaks.supp", "leak:libqvnc.so\n")));
    second.setProcessEnvironment(environment);
    second.start(CORVAXA_BINARY_DIR "/corvaxa", {});
    // The error box has to close within this minute, as nobody presses its button.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_NE(second.readAllStandardError().indexOf("Application already running !"), -1);
  }
}

TEST(ProgramFiles, ClosingTheMainFormEndsTheProgramThoughThePointListIsOpen) {
  FormFixture fixture;
  const std::string runtime = fixture.Scratch().Path();
  bool pointListWasOpen = false;
  bool lockHeldWhileRunning = false;
  bool pointListClosedWithIt = false;
  QTimer user;
  user.setSingleShot(true);
  // RunProgram makes its own form and returns only at the end, so the user's part runs from a
  // timer inside its loop and looks for the form among the top-level windows.
  QObject::connect(&user, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* form = dynamic_cast<TCorvaxa*>(window);
      if (form == nullptr || !form->isVisible()) continue;
      form->Image8Click();
      pointListWasOpen = form->PtListFrm()->isVisible();
      // Trying to take the lock a second time must fail while the program runs. The temporary is
      // gone at the end of the statement, so the probe itself holds nothing.
      lockHeldWhileRunning = !platform::SingleInstanceLock(runtime, "Corvaxa_Mutex").Acquired();
      form->close();
      pointListClosedWithIt = !form->PtListFrm()->isVisible();
    }
  });
  user.start(100);
  // Only when the loop does not end by itself.
  QTimer stuck;
  stuck.setSingleShot(true);
  // The code 7 sets a loop ended by this guard apart from one that ended by itself with 0.
  QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  stuck.start(5000);

  const int code = RunProgram(*qApp, runtime, fixture.Folders());
  EXPECT_TRUE(pointListWasOpen);
  EXPECT_TRUE(lockHeldWhileRunning);
  EXPECT_EQ(code, 0);
  // The lock can be taken again, so RunProgram released it before returning.
  EXPECT_TRUE(platform::SingleInstanceLock(runtime, "Corvaxa_Mutex").Acquired());
  EXPECT_TRUE(pointListClosedWithIt);
  EXPECT_TRUE(std::filesystem::exists(fixture.Folders().SettingsFolder + "/Corvaxa.INI"));
}

TEST(ProgramFiles, ClosingWorkThatNoProjectHoldsOffersToSaveIt) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  ASSERT_EQ(form->Settings().ProjectPath, "ZIRE");
  form->GISWnd()->Add(std::make_unique<TestLayer>("sea", TGIS_Extent{0, 0, 10, 10}));
  form->SpeedButton8Click();

  // Cancel, or Yes with no file chosen: the form stays open, with its work.
  std::string question;
  // Each refusal leaves the form open, so one form serves all three attempts. The question comes
  // before the file dialog, and both answers must be waiting when close() is called.
  AnswerNextMessageBox(form.get(), QMessageBox::Cancel, &question);
  EXPECT_FALSE(form->close());
  EXPECT_EQ(question, "Save changes to current Project before Closing?");
  AnswerNextMessageBox(form.get(), QMessageBox::Yes);
  // An empty name stands for a cancelled file dialog.
  AnswerNextFileDialog(form.get(), "");
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());

  const std::string chosen = fixture.Scratch().File("kept.qzrgp");
  AnswerNextMessageBox(form.get(), QMessageBox::Yes);
  AnswerNextFileDialog(form.get(), chosen);
  EXPECT_TRUE(form->close());
  const std::string saved = ScratchFolder::Read(chosen);
  EXPECT_NE(saved.find("New Point"), std::string::npos) << saved;
  // The project path changes from "ZIRE" to the chosen file, so the work now belongs to a project.
  EXPECT_EQ(form->Settings().ProjectPath, chosen);
}

TEST(ProgramFiles, ShipsWithoutABrowserSaysTheAddressCouldNotBeOpened) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  // No browser anywhere the desktop would look for one.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // The old value was copied into a string above, because setenv may invalidate the pointer that
  // getenv returned. The scratch folder holds no programs, so a search of PATH finds no browser.
  setenv("PATH", fixture.Scratch().Path().c_str(), 1);
  unsetenv("BROWSER");
  std::string message;
  AnswerNextMessageBox(form.get(), QMessageBox::Ok, &message);
  form->BitBtn1Click();
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(message, "The address could not be opened:\n" + form->ShipTrackingAddress());
}

TEST(ProgramFiles, AnIdleProgramPaintsTheChartNoMore) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  int paints = 0;
  form->GISWnd()->OnBeforePaint = [&](void*) { ++paints; };
  // Handles events in passes of at most 20 ms, so the clock is checked often even when events keep
  // coming.
  const auto runEvents = [](int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  // The empty chart, then one with a layer.
  for (const bool withLayer : {false, true}) {
    SCOPED_TRACE(withLayer);
    if (withLayer) {
      form->GISWnd()->Add(std::make_unique<TestLayer>("sea", TGIS_Extent{0, 0, 10, 10}));
      form->GISWnd()->FullExtent();
    }
    // Gives the paints that follow showing the form or adding the layer 700 ms to finish. Only
    // paints in the 2 seconds after that count as a failure.
    runEvents(700);
    const int settled = paints;
    runEvents(2000);
    EXPECT_EQ(paints, settled);
  }
}

TEST(ProgramFiles, FoldersAreMadeOnlyWhenMissing) {
  ScratchFolder scratch;
  ProgramFolders folders;
  folders.ProjectFolder = scratch.File("Documents/Corvaxan/Data");
  folders.SettingsFolder = scratch.File("config/Corvaxan");
  folders.StateFolder = scratch.File("state/Corvaxan");
  // "Corvaxan" is there already, with a file of the user's in it.
  std::filesystem::create_directories(scratch.File("Documents/Corvaxan"));
  scratch.Write("Documents/Corvaxan/notes.txt", "mine");
  MakeProgramFolders(folders);
  for (const std::string& folder :
       {folders.ProjectFolder, folders.SettingsFolder, folders.StateFolder})
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_EQ(ScratchFolder::Read(scratch.File("Documents/Corvaxan/notes.txt")), "mine");
  MakeProgramFolders(folders);  // a second start finds them all

  // A file where a folder should be cannot become one: the start reports it.
  ProgramFolders blocked = folders;
  // Only this folder differs from the set that was just made without trouble, so the exception can
  // come from nothing else.
  blocked.SettingsFolder = scratch.Write("config-file", "") + "/Corvaxan";
  EXPECT_THROW(MakeProgramFolders(blocked), std::filesystem::filesystem_error);
}

TEST(ProgramFiles, ThePicturesTravelInsideTheProgram) {
  // Paths starting with ":/" name Qt resources built into the program. A null pixmap means the
  // picture is absent or could not be decoded.
  for (const char* picture :
       {":/pictures/Globe x30.bmp", ":/pictures/CS_24.bmp", ":/pictures/Waypoint.png"})
    EXPECT_FALSE(QPixmap(picture).isNull()) << picture;
}

TEST(ProgramFiles, TheShipTrackingLinkNeedsAnHttpsService) {
  // The service's closing slash is not doubled. Longitude comes first, as centerx, and both
  // numbers get four decimals: -1.5 becomes -1.5000.
  EXPECT_EQ(ShipTrackingLink("https://ships.example/", -1.5, 50.25),
            "https://ships.example/en/ais/home/centerx:-1.5000/centery:50.2500/zoom:13");
  // Another scheme, an address without a host, an empty one, or one with a space or line break
  // gives an empty link, not an exception.
  for (const char* service : {"http://ships.example", "file:///etc", "https://", "",
                              "https://ships.example/a b", "https://x.example\n"})
    EXPECT_EQ(ShipTrackingLink(service, 0, 0), "") << service;
}

}  // namespace
