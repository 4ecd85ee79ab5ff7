// What the dialogs' files share with each other and with their tests: the scripted answers and the
// toolkit's display, the text of a box and how it is laid out, and the faces it is drawn in.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/layer/Dialogs.h"

// ---- scripted answers and the toolkit's display (Dialogs.cpp) ----

// Whether the dialogs answer from a script (see UseScriptedDialogs).
bool DialogsScripted();
// Logs the dialog's text and takes the next scripted answer; false when none is left.
bool TakeScriptedAnswer(const std::string& text, std::string& answer);
// Why no dialog can be shown now ("the game is ending", "no display"), or null when one can.
const char* WhyNoDialog();
// Lets the toolkit unmap a closed dialog and the X server see it before the game draws again.
void SettleToolkit();

// ---- the text of a box (DialogText.cpp) ----

// The game's text is one byte per character (Latin-1); the toolkit draws UTF-8.
std::string Latin1ToUtf8(const std::string& text);
// A path's bytes for the toolkit: UTF-8 stays as it is; a byte that is no part of a UTF-8
// character (a name written in another encoding) is read as Latin-1, so nothing is lost.
std::string PathBytesToUtf8(const std::string& path);
// A box's text laid out in at most maxLines lines no wider than maxWidth, as `width` measures
// UTF-8 text: a line that fits stays whole; one that does not breaks after a space in the game's
// words and after a "/" in a path where it can, else between any two characters. Only line
// breaks are added while the lines are enough; when they are not, the longest path is shortened
// in its middle (its start and the file's name kept, "\u2026" where folders were left out), then
// the next. `widest` is the width of the widest line.
std::string LayOutBoxText(const TDialogText& text, int maxWidth, int maxLines,
                          const std::function<int(const std::string&)>& width, int& widest);

// ---- the file chooser's filters (FileChooser.cpp) ----

// The file chooser's filter list: "Label (*.{a,b})" per group, separated by tabs.
std::string FileChooserPattern(const std::vector<TFileFilterGroup>& groups);

// ---- the faces a text is drawn in (DialogFaces.cpp) ----

// The letters of a UTF-8 text as the toolkit reads them (a byte that starts no letter is one).
std::vector<unsigned> LettersOf(const std::string& utf8);
// The size of a box's letters.
constexpr int kBoxTextSize = 14;
// The usual face when it has every letter of the text, else a face that has them all, else the
// usual face: for widgets that draw all their text in one face (the toolkit's number for it).
int OneFaceFor(const std::string& utf8);
// A line of a box as it is drawn: runs of letters, each in a face (the toolkit's number for it)
// that has them; the usual face for what it has and for letters no face has.
struct TTextRun { std::string text; int font; };
std::vector<TTextRun> BoxTextRuns(const std::string& utf8);
