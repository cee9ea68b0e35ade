#pragma once
// The document attachments of a case window (new and running case alike):
// the list of documents, the name, description and path boxes, the picture
// box, and the Add Item / edit / delete / browse / open steps over the
// window's AttachmentList. Each window keeps its own layout and keys; this
// panel only moves documents between the list, the boxes and the rows.

#include "cases/CaseLists.h"

#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QTreeWidget;
class QWidget;

namespace cases {

inline const QString kDocumentLeftInBoxes = QStringLiteral(
    "The document in the attachment boxes has no name: type its name, or clear its boxes, before saving.");

// Shows the tab that holds the control, in every tab box around it.
void ShowTabOf(QWidget* control);

class CaseAttachmentPanel {
public:
    struct Boxes {
        QTreeWidget* list = nullptr;     // document name, description, path (hidden)
        QLineEdit* documentName = nullptr;
        QLineEdit* description = nullptr;
        QLineEdit* path = nullptr;
        QLabel* picture = nullptr;
    };

    // Connects a double-click (edit) and a click (picture) on the list; the
    // window stays the owner of the widgets and of the rows.
    CaseAttachmentPanel(QWidget* window, const Boxes& boxes, AttachmentList& rows);

    // Lists the rows in one go.
    void showRows();
    // Add Item: appends the boxes' document (nothing without a name), lists
    // it and empties the boxes for the next one.
    void addFromBoxes();
    // Takes the current document out of the list back into the boxes.
    void editCurrent();
    // Asks, then deletes the current document.
    void deleteCurrent();
    // Shows a picture of the file, scaled into the picture box; an empty
    // path clears the box, a file that is not a picture leaves it as it was.
    void showPicture(const QString& path);
    // A file chosen by the browse dialog: into the path box with its
    // picture. False (nothing changed) for an empty choice.
    bool takeChosenFile(const QString& file);
    // Hands the path box's file to the desktop.
    void openFile() const;
    // Delete and Enter on the list: delete or edit the current document.
    bool listKey(QObject* watched, QKeyEvent* key);
    // Before a save: a document still in the boxes (taken back from the list
    // or typed and not added) goes into the list; one without a name is
    // refused with kDocumentLeftInBoxes, its tab shown and the focus in the
    // name box. True when the save stops there.
    bool documentLeftInBoxesRefused();

private:
    Boxes m_boxes;
    AttachmentList& m_rows;
};

} // namespace cases
