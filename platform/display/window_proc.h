#pragma once
#include "platform/display/events.h"
#include "platform/host/display_host.h"

// The main window's procedure and the chain in front of it. Messages from the host go to the
// procedure at the front of the chain; a procedure put in front of another hands messages on
// with CallWindowProc (previous, message).

using WindowProc = int (*)(const WindowMessage& message);

// Puts proc at the front and returns the procedure that was there, which the caller keeps
// to hand messages on and to put back when it leaves. Null puts MainWindowProc back.
WindowProc SetWindowProc(WindowProc proc);
WindowProc GetWindowProc();
int CallWindowProc(WindowProc proc, const WindowMessage& message);

// What the window system does with a message nobody handled: nothing here.
int DefaultWindowProc(const WindowMessage& message);

// Turns window messages into events of the event queue (see events.h).
int MainWindowProc(const WindowMessage& message);

// Gives one message to the front of the chain.
void DispatchWindowMessage(const WindowMessage& message);

// Runs the message-pump hook, then dispatches every message the host has waiting.
void PumpWindowMessages();

// The main loop's event source: pumps the window's messages, then hands out the oldest
// queued event (adding a due key repeat). 1 with *event filled, 0 when none is waiting.
int PollEvent(InputEvent* event);

// While 0, MainWindowProc turns button messages into no events (its capture and focus
// handling still runs). 1 at start; the two-mouse layer clears it while it hands a button
// message on.
extern int windowButtonEvents;

// Forgets pointer tracking and mouse capture; AppDisplay::Open and Close call it.
void ResetWindowProcState();
