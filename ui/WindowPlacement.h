// Placing windows and fixing their size.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace lintavo {

// Moves the window so that it stands in the middle of its screen.
void CentreOnScreen(QWidget* window);

// Fixes the window's size to its current size: it can be neither enlarged nor shrunk.
void LockSize(QWidget* window);

// Gives the window the system's button-face colour as its background.
void PaintButtonFace(QWidget* window);

// Where a window's frame of `frame` size goes so that it covers neither the window `owner` nor
// the rectangle `avoid`, within `screen` (all in global coordinates): beside the owner on the
// right, on the left, below or above, the first that fits on the screen; else in a corner of
// the screen that leaves `avoid` clear (top right, bottom right, bottom left, top left); else
// the top right corner.
QPoint PlaceAside(const QRect& owner, const QSize& frame, const QRect& screen, const QRect& avoid);

// Moves a shown window by PlaceAside, from its owner's frame, its own frame and its screen.
void MoveAside(QWidget* window, const QWidget* owner, const QRect& avoid);

// Moves a shown window aside (MoveAside) when its frame covers `avoid` (in global coordinates;
// an empty one is never covered): the grid's current cell a window of ours points to.
void KeepClearOf(QWidget* window, const QWidget* owner, const QRect& avoid);

} // namespace lintavo
