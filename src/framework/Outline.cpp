/*
 * Builds a tree of nodes from a list of tab-indented lines. A change to the lines rebuilds all
 * nodes, at once or at the outermost EndUpdate, which makes node pointers obtained earlier
 * invalid. In the other direction, a node's new text is written to its row and back into its line
 * without a rebuild.
 */
#include "framework/Outline.h"

#include "framework/ListItems.h"
#include "framework/QtText.h"

#include <QHeaderView>
#include <QTreeWidget>

KV_PUBLISHED(TOutlineNode) {}
KV_PUBLISHED(TCustomOutline) {}
KV_PUBLISHED(TOutline) {
    KV_PROPERTY(Lines);
}

namespace {

int LeadingTabs(const AnsiString& Line) {
    // A line of tabs alone counts them all, which leaves an empty text.
    const size_t First = Line.find_first_not_of('\t');
    return static_cast<int>(First == AnsiString::npos ? Line.size() : First);
}

} // namespace

void TOutlineNode::SetText(const AnsiString& Value) {
    FText = Value;
    if (FOutline != nullptr)
        FOutline->NodeTextChanged(*this);
}

TCustomOutline::TCustomOutline(TComponent* AOwner) : TWinControl(AOwner, new QTreeWidget) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    Tree()->setHeaderHidden(true);
    Tree()->header()->setMinimumSectionSize(1);
    RegisterWidget(Tree()->viewport());
    auto Changed = [this] {
        LinesChanged();
    };
    FLines = std::make_unique<TListItems>(TListItemsView{[Changed](int, const AnsiString&) { Changed(); },
                                                         [Changed](int, const AnsiString&) { Changed(); },
                                                         [Changed](int) { Changed(); }, Changed});
}

TCustomOutline::~TCustomOutline() = default;

QTreeWidget* TCustomOutline::Tree() const {
    return static_cast<QTreeWidget*>(Widget());
}

TStrings* TCustomOutline::Lines() const {
    return FLines.get();
}

void TCustomOutline::SetLines(TStrings* Value) {
    FLines->Assign(*Value);
}

TOutlineNode* TCustomOutline::Items(int Index) const {
    if (Index < 1 || Index > ItemCount())
        throw EOutlineError("Invalid outline index");
    return FNodes[static_cast<size_t>(Index - 1)].get();
}

void TCustomOutline::BeginUpdate() {
    // Only the rebuild is put off; until then Items and ItemCount still give the old nodes.
    ++FUpdateCount;
}

void TCustomOutline::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged)
        Rebuild();
}

void TCustomOutline::LinesChanged() {
    if (FWritingLine)
        return;
    FChanged = true;
    if (FUpdateCount == 0)
        Rebuild();
}

// Each line becomes a node under the nearest line before it with a smaller level.
void TCustomOutline::Rebuild() {
    FChanged = false;
    Tree()->clear();
    FNodes.clear();
    std::vector<TOutlineNode*> Path;
    for (int I = 0; I < FLines->Count(); ++I) {
        const AnsiString Line = FLines->Strings(I);
        auto Node = std::make_unique<TOutlineNode>();
        Node->FOutline = this;
        Node->FIndex = I + 1;
        const int Tabs = LeadingTabs(Line);
        Node->FText = Line.substr(static_cast<size_t>(Tabs));
        // A node stays a possible parent while its level is at most Tabs. Levels cannot skip: for
        // lines with 0, 2 and 1 tabs the levels are 1, 2 and 2, the last two both under the first.
        while (!Path.empty() && Path.back()->FLevel > Tabs)
            Path.pop_back();
        Node->FLevel = static_cast<int>(Path.size()) + 1;
        Node->FItem = Path.empty() ? new QTreeWidgetItem(Tree()) : new QTreeWidgetItem(Path.back()->FItem);
        Node->FItem->setText(0, AnsiToQString(Node->FText));
        Path.push_back(Node.get());
        FNodes.push_back(std::move(Node));
    }
    Tree()->expandAll();
}

void TCustomOutline::NodeTextChanged(TOutlineNode& Node) {
    Node.FItem->setText(0, AnsiToQString(Node.FText));
    // Put reports a change to LinesChanged, where this flag stops a rebuild that would free Node
    // while it is still in use.
    FWritingLine = true;
    FLines->Put(Node.FIndex - 1, AnsiString(static_cast<size_t>(Node.FLevel - 1), '\t') + Node.FText);
    FWritingLine = false;
}
