/*
 * Walks the tree formed by base entries, volumes and added entries through NodeRef, and orders its
 * nodes. ParentOf is the one step the other methods repeat: an added entry's parent is its added
 * parent or its parentRef, a base entry's comes from the base index, and a volume or none has no
 * parent. Paths and folder comparisons collect the chain from a node up to its top and read it
 * from the top down.
 */
#include "engine/tree_view.h"

namespace nuv::engine {
namespace {

// string_view::compare may return any magnitude; this maps it to -1, 0 or 1.
int CompareText(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

NodeRef TreeView::ParentOf(NodeRef node) const {
    if (node.added) {
        if (node.added->addedParent) return NodeRef::Added(node.added->addedParent);
        return NodeRef{node.added->parentRef, nullptr};
    }
    if (node.IsBaseEntry()) return NodeRef{base_->Parent(node.ref), nullptr};
    // A volume or none has no parent, so every upward walk stops after the volume.
    return NodeRef{};
}

std::string TreeView::NameOf(NodeRef node) const {
    std::string name;
    AppendNameOf(node, name);
    return name;
}

// A none node appends nothing.
void TreeView::AppendNameOf(NodeRef node, std::string& out) const {
    if (node.added)
        out.append(node.added->name);
    else if (node.IsVolume())
        out.append((*volumes_)[VolumeIndex(node.ref)]);
    else if (node.IsBaseEntry())
        base_->AppendName(node.ref, out);
}

std::string_view TreeView::FoldedOf(NodeRef node) const {
    if (node.added) return node.added->folded;
    if (node.IsVolume()) return (*volumesFolded_)[VolumeIndex(node.ref)];
    return node.IsBaseEntry() ? base_->Folded(node.ref) : std::string_view();
}

// Volumes always count as folders.
bool TreeView::IsFolder(NodeRef node) const {
    if (node.added) return node.added->isFolder;
    return node.IsVolume() || (node.IsBaseEntry() && base_->IsFolder(node.ref));
}

// The walk starts at the parent, so a node is not below itself.
bool TreeView::IsBelow(NodeRef node, NodeRef ancestor) const {
    for (NodeRef n = ParentOf(node); !n.IsNone(); n = ParentOf(n))
        if (n == ancestor) return true;
    return false;
}

void TreeView::AppendPath(NodeRef node, std::string& out) const {
    std::vector<NodeRef> chain;
    // Example: a file in folder x on volume C gives chain [file, x, C], written as C\x\file.
    for (NodeRef n = node; !n.IsNone(); n = ParentOf(n))
        chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) out.push_back('\\');
        AppendNameOf(*it, out);
    }
}

// A path sorts before every path it is a prefix of; components compare by folded, then exact text.
int TreeView::CompareFolders(NodeRef a, NodeRef b) const {
    if (a == b) return 0;
    std::vector<NodeRef> chainA, chainB;
    for (NodeRef n = a; !n.IsNone(); n = ParentOf(n))
        chainA.push_back(n);
    for (NodeRef n = b; !n.IsNone(); n = ParentOf(n))
        chainB.push_back(n);
    // Both chains are read from the top down; shared components are skipped.
    auto ia = chainA.rbegin(), ib = chainB.rbegin();
    for (; ia != chainA.rend() && ib != chainB.rend(); ++ia, ++ib) {
        if (*ia == *ib) continue;
        if (int c = CompareText(FoldedOf(*ia), FoldedOf(*ib))) return c;
        if (int c = CompareText(NameOf(*ia), NameOf(*ib))) return c;
    }
    // Example: C\x against C\x\y runs out on the first side only, so it returns -1 and the prefix
    // sorts first.
    if (ia == chainA.rend() && ib == chainB.rend()) return 0;
    return ia == chainA.rend() ? -1 : 1;
}

bool TreeView::Less(NodeRef a, NodeRef b) const {
    // For two base entries the index order stands for result order, and no text is compared.
    if (a.IsBaseEntry() && b.IsBaseEntry()) return a.ref < b.ref;
    if (int c = CompareText(FoldedOf(a), FoldedOf(b))) return c < 0;
    if (int c = CompareFolders(ParentOf(a), ParentOf(b))) return c < 0;
    return NameOf(a) < NameOf(b);
}

} // namespace nuv::engine
