// Which controls of a page follow links, and the text box a clicked control belongs to: the main windows and the
// separate windows ask the same of a click.
#pragma once

class QObject;
class TVekbox;

// The text box that holds Control (itself, or a box above it), stopping at its page view or frame set.
TVekbox *LinkBoxOf(QObject *control);
// Text boxes, page objects, click zones, frame sets and page views follow links; other senders do not.
bool FollowsLinks(QObject *control);
