// SPDX-License-Identifier: GPL-3.0-or-later
// The window's captures: the session recorded to the capture folder as it runs, and a small
// menu button of captures at the right end of the status bar (open a capture as fast as
// possible or at its recorded pace, save the session's capture under a name, stop a
// replay) with a progress bar beside it while a replay runs. Everything sits in the status
// bar's free right end, so none of the designed controls moves.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QAction;
class QProgressBar;
class QTimer;
class QToolButton;

namespace quorrel {

class CaptureReplay;
class CaptureTap;
class WindowFeatures;

struct CaptureOptions {
    bool recordSession = true;
    QString folder;  // empty: the default capture folder
};

// Where the session is recorded: the capture folder, and the file in it that the pipeline's
// capture tap writes. The path is empty when the session is not recorded; the folder is the
// capture folder all the same, where opening a capture starts.
struct SessionCapture {
    QString folder;
    std::string path;
};

class CaptureControls : public QObject {
    Q_OBJECT
public:
    // Chooses the session's capture file and makes its folder, before the pipeline's taps are
    // added; a folder that cannot be made is said in the log, and the session is not recorded.
    static SessionCapture PrepareSessionCapture(WindowFeatures& window,
                                                const CaptureOptions& options);
    // Controls for the session recorded by `tap`, which the pipeline keeps; a null tap with
    // `tapError` means the capture file could not be created.
    CaptureControls(WindowFeatures& window, const SessionCapture& session, CaptureTap* tap,
                    const std::string& tapError);
    // Adds the capture tap to the window's pipeline first.
    CaptureControls(WindowFeatures& window, const CaptureOptions& options);
    ~CaptureControls() override;

    // `speed` 0 replays as fast as possible, else at that multiple of the recorded pace.
    void StartReplay(const QString& path, double speed);
    bool replaying() const;
    // The session's own capture file, empty when the session is not recorded.
    const QString& sessionCapturePath() const { return sessionPath_; }
    // Waits until every report taken so far is in the session's capture.
    void FlushSessionCapture();

signals:
    void replayFinished(const QString& error);

private:
    // The menu's entries: the button is "captureButton", its actions "openCapture",
    // "openCapturePaced", "saveSessionCapture" and "stopReplay".
    void OpenCapture();
    void OpenCapturePaced();
    void SaveSessionCapture();
    void StopReplay();

    struct Recording;
    CaptureControls(WindowFeatures& window, const Recording& recording);
    static Recording StartRecording(WindowFeatures& window, const CaptureOptions& options);
    void FollowRecording(const SessionCapture& session, CaptureTap* tap,
                         const std::string& tapError);
    void PruneFolder();
    void OnReplayFinished(const QString& error);
    QString ChooseCaptureToOpen();
    QString ChooseSessionCaptureTarget();

    WindowFeatures& window_;
    QString folder_;
    QString sessionPath_;
    CaptureTap* tap_ = nullptr;  // owned by the pipeline
    std::unique_ptr<CaptureReplay> replay_;
    QToolButton* button_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QAction* save_ = nullptr;
    QAction* stop_ = nullptr;
    QTimer* pruneTimer_ = nullptr;
};

}  // namespace quorrel
