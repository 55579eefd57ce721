// The outline: an indented list of lines shown as a tree, each line one node; a line's leading tabs give
// its level.
#pragma once

#include "framework/Controls.h"
#include "rtl/Strings.h"

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TCustomOutline;
class TListItems;

class TOutlineNode : public TPersistent {
    KV_CLASS(TOutlineNode, TPersistent)
public:
    TOutlineNode() = default;

    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value);
    // 1 for a top-level node.
    int Level() const { return FLevel; }
    // The node's position in the outline, from 1.
    int Index() const { return FIndex; }

private:
    friend class TCustomOutline;
    TCustomOutline* FOutline = nullptr;
    QTreeWidgetItem* FItem = nullptr;
    AnsiString FText;
    int FLevel = 1;
    int FIndex = 0;
};

class TCustomOutline : public TWinControl {
    KV_CLASS(TCustomOutline, TWinControl)
public:
    explicit TCustomOutline(TComponent* AOwner);
    ~TCustomOutline() override;

    TStrings* Lines() const;
    void SetLines(TStrings* Value);
    int ItemCount() const { return static_cast<int>(FNodes.size()); }
    // Index from 1 to ItemCount; raises EOutlineError beyond.
    TOutlineNode* Items(int Index) const;

    // Changes between the two calls show once, at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

protected:
    bool GreyedWhenDisabled() const override { return true; }

private:
    friend class TOutlineNode;
    QTreeWidget* Tree() const;
    void LinesChanged();
    void Rebuild();
    void NodeTextChanged(TOutlineNode& Node);

    std::unique_ptr<TListItems> FLines;
    std::vector<std::unique_ptr<TOutlineNode>> FNodes;
    int FUpdateCount = 0;
    bool FChanged = false;
    bool FWritingLine = false;
};

class TOutline : public TCustomOutline {
    KV_CLASS(TOutline, TCustomOutline)
public:
    using TCustomOutline::TCustomOutline;
};

KV_DECLARE_EXCEPTION(EOutlineError, Exception);
