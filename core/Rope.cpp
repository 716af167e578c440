// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds, splits, joins and reads the trees of shared chunks that hold the system's texts.

#include "Rope.h"

#include "Parallel.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

TRopeSizes CurrentSizes;

constexpr std::uint64_t FoldKnown = std::uint64_t(1) << 63;

TRope Leaf(const std::shared_ptr<const std::string>& Buffer, int Offset, int Length)
{
    return std::make_shared<const TRopeNode>(Buffer, Offset, Length);
}

// Balanced over the buffer's bytes from Offset, in chunks of the chunk size.
TRope Build(const std::shared_ptr<const std::string>& Buffer, int Offset, int Length)
{
    const int ChunkSize = CurrentSizes.Chunk;
    if (Length <= ChunkSize)
        return Leaf(Buffer, Offset, Length);
    const int Chunks = (Length + ChunkSize - 1) / ChunkSize;
    const int LeftLength = Chunks / 2 * ChunkSize;
    return std::make_shared<const TRopeNode>(Build(Buffer, Offset, LeftLength),
                                             Build(Buffer, Offset + LeftLength, Length - LeftLength));
}

void CollectLeaves(const TRope& Text, std::vector<TRope>& Leaves)
{
    if (Text->IsLeaf()) {
        Leaves.push_back(Text);
        return;
    }
    CollectLeaves(Text->Left(), Leaves);
    CollectLeaves(Text->Right(), Leaves);
}

TRope Balanced(const std::vector<TRope>& Leaves, std::size_t Begin, std::size_t End)
{
    if (End - Begin == 1)
        return Leaves[Begin];
    const std::size_t Middle = Begin + (End - Begin) / 2;
    return std::make_shared<const TRopeNode>(Balanced(Leaves, Begin, Middle), Balanced(Leaves, Middle, End));
}

TRope Rebalanced(const TRope& Text)
{
    std::vector<TRope> Leaves;
    CollectLeaves(Text, Leaves);
    return Balanced(Leaves, 0, Leaves.size());
}

// Two small pieces as one chunk of their own.
TRope Joined(const TRope& Left, const TRope& Right)
{
    auto Bytes = std::make_shared<std::string>();
    Bytes->reserve(static_cast<std::size_t>(Left->Length() + Right->Length()));
    Left->AppendTo(*Bytes);
    Right->AppendTo(*Bytes);
    return Leaf(Bytes, 0, static_cast<int>(Bytes->size()));
}

bool Adjacent(const TRope& Left, const TRope& Right)
{
    return Left->Buffer() && Left->Buffer() == Right->Buffer() && Left->Offset() + Left->Length() == Right->Offset();
}

std::uint64_t Packed(TChunkMachine::TStep Step)
{
    return FoldKnown | std::uint64_t(Step.State) << 32 | static_cast<std::uint32_t>(Step.Added);
}

TChunkMachine::TStep Unpacked(std::uint64_t Bits)
{
    return {static_cast<int>(static_cast<std::uint32_t>(Bits)), static_cast<int>((Bits >> 32) & 0xFF)};
}

int LeafCount(const TRopeNode& Node)
{
    return Node.IsLeaf() ? 1 : LeafCount(*Node.Left()) + LeafCount(*Node.Right());
}

// The depth a balanced tree of these leaves has.
int BalancedDepth(int Leaves)
{
    int Depth = 0;
    while ((1 << Depth) < Leaves)
        ++Depth;
    return Depth;
}

std::string Bytes(const TRopeNode& Node)
{
    std::string Bytes;
    Node.AppendTo(Bytes);
    return Bytes;
}

std::string BrokenShape(const TRopeNode& Node)
{
    if (Node.IsLeaf()) {
        if (Node.Length() <= 0)
            return "an empty chunk";
        if (Node.Length() > CurrentSizes.Chunk)
            return "a chunk longer than the chunk size";
        if (Node.Depth() != 0)
            return "a chunk of depth " + std::to_string(Node.Depth());
        if (!Node.Buffer() || Node.Offset() < 0 ||
            static_cast<std::size_t>(Node.Offset()) + static_cast<std::size_t>(Node.Length()) > Node.Buffer()->size())
            return "a chunk outside its buffer";
        return {};
    }
    if (!Node.Right())
        return "an inner node with one half";
    if (Node.Length() != Node.Left()->Length() + Node.Right()->Length())
        return "an inner node whose length is not that of its halves";
    if (Node.Depth() != std::max(Node.Left()->Depth(), Node.Right()->Depth()) + 1)
        return "an inner node whose depth is not that of its halves";
    if (Node.Depth() > std::max(CurrentSizes.MaxDepth, BalancedDepth(LeafCount(Node))))
        return "a node deeper than the bound and not balanced";
    if (Node.Data() && std::string(Node.Data(), static_cast<std::size_t>(Node.Length())) != Bytes(Node))
        return "an inner node whose bytes in a row are not those of its halves";
    return {};
}

}  // namespace

// The runs of one machine over one node by entry state; a run is known once its top bit is set.
struct TFoldRuns {
    TFoldRuns(const TChunkMachine& Owner, TFoldRuns* Following) : Machine(&Owner), Next(Following)
    {
        for (auto& Run : Runs)
            Run.store(0, std::memory_order_relaxed);
    }

    const TChunkMachine* const Machine;
    TFoldRuns* Next;
    std::atomic<std::uint64_t> Runs[TChunkMachine::MaxStates];
};

TRopeNode::TRopeNode(std::shared_ptr<const std::string> Buffer, int Offset, int Length)
    : FLength(Length), FDepth(0), FBuffer(std::move(Buffer)), FOffset(Offset)
{
}

TRopeNode::TRopeNode(TRope Left, TRope Right)
    : FLength(Left->Length() + Right->Length()),
      FDepth(std::max(Left->Depth(), Right->Depth()) + 1),
      FLeft(std::move(Left)),
      FRight(std::move(Right))
{
    if (Adjacent(FLeft, FRight)) {
        FBuffer = FLeft->Buffer();
        FOffset = FLeft->Offset();
    }
}

TRopeNode::~TRopeNode()
{
    delete FFlat.load();
    for (TFoldRuns* Runs = FFolds.load(); Runs;)
        delete std::exchange(Runs, Runs->Next);
}

const char* TRopeNode::Terminated() const
{
    if (FBuffer && static_cast<std::size_t>(FOffset + FLength) == FBuffer->size())
        return Data();
    if (const std::string* Flat = FFlat.load(std::memory_order_acquire))
        return Flat->c_str();
    auto* Flat = new std::string;
    Flat->reserve(static_cast<std::size_t>(FLength));
    AppendTo(*Flat);
    const std::string* Expected = nullptr;
    if (!FFlat.compare_exchange_strong(Expected, Flat, std::memory_order_acq_rel)) {
        delete Flat;  // another thread was first
        return Expected->c_str();
    }
    return Flat->c_str();
}

void TRopeNode::AppendTo(std::string& Bytes) const
{
    if (FBuffer) {
        Bytes.append(Data(), static_cast<std::size_t>(FLength));
        return;
    }
    FLeft->AppendTo(Bytes);
    FRight->AppendTo(Bytes);
}

unsigned char TRopeNode::Byte(int Index) const
{
    const TRopeNode* Node = this;
    while (!Node->IsLeaf() && !Node->FBuffer) {
        if (Index < Node->FLeft->Length()) {
            Node = Node->FLeft.get();
        } else {
            Index -= Node->FLeft->Length();
            Node = Node->FRight.get();
        }
    }
    return static_cast<unsigned char>(Node->Data()[Index]);
}

namespace {

TFoldRuns* RunsIn(TFoldRuns* Head, const TChunkMachine& Machine)
{
    while (Head && Head->Machine != &Machine)
        Head = Head->Next;
    return Head;
}

}  // namespace

TFoldRuns& TRopeNode::RunsOf(const TChunkMachine& Machine) const
{
    TFoldRuns* Head = FFolds.load(std::memory_order_acquire);
    TFoldRuns* Added = nullptr;
    for (;;) {
        if (TFoldRuns* Runs = RunsIn(Head, Machine)) {
            delete Added;  // another thread entered the machine first
            return *Runs;
        }
        if (!Added)
            Added = new TFoldRuns(Machine, Head);
        Added->Next = Head;
        if (FFolds.compare_exchange_weak(Head, Added, std::memory_order_acq_rel, std::memory_order_acquire))
            return *Added;
    }
}

// A text is read on several threads only where much of it is unread: once it is loaded, as a
// rule. A keystroke leaves every chunk but the few it made read, so counting after it starts none.
TChunkMachine::TStep TRopeNode::Fold(const TChunkMachine& Machine, int State) const
{
    if (!IsLeaf()) {
        std::vector<const TRopeNode*> Unread;
        CollectUnread(Machine, Unread);  // none where the machine has read this node
        std::size_t UnreadLength = 0;
        for (const TRopeNode* Leaf : Unread)
            UnreadLength += static_cast<std::size_t>(Leaf->Length());
        const int Groups = std::min<int>(Parallel::PartsFor(UnreadLength), static_cast<int>(Unread.size()));
        if (Groups > 1)
            ReadAhead(Machine, State, Unread, Groups);
    }
    return FoldInOrder(Machine, State);
}

// Whether the machine has read this node from any state.
bool TRopeNode::ReadBy(const TChunkMachine& Machine) const
{
    const TFoldRuns* Runs = RunsIn(FFolds.load(std::memory_order_acquire), Machine);
    return Runs && std::any_of(std::begin(Runs->Runs), std::end(Runs->Runs), [](const auto& Run) {
               return (Run.load(std::memory_order_relaxed) & FoldKnown) != 0;
           });
}

// The chunks below this node in order that the machine has read from no state. It enters no node
// the machine has read, so it visits fewer nodes than the fold that follows.
void TRopeNode::CollectUnread(const TChunkMachine& Machine, std::vector<const TRopeNode*>& Unread) const
{
    if (ReadBy(Machine))
        return;
    if (IsLeaf()) {
        Unread.push_back(this);
        return;
    }
    FLeft->CollectUnread(Machine, Unread);
    FRight->CollectUnread(Machine, Unread);
}

// Splits the unread chunks into groups in a row and reads each group on a thread of its own, the
// first from State and every other from State as a guess, keeping each chunk's run for the state
// it was entered in. Only the runs kept are used: the fold in order that follows enters each chunk
// in its true state and finds its run kept wherever the group's reading entered it in that state
// too, else reads it again, so its result is the same as without this reading. A machine forgets
// its state behind a few bytes (a word ends at a blank), so as a rule only the first chunk of a
// group whose guess was wrong is read again.
void TRopeNode::ReadAhead(const TChunkMachine& Machine, int State, const std::vector<const TRopeNode*>& Unread,
                          int Groups)
{
    const std::size_t Count = Unread.size();
    const auto GroupStart = [&](std::size_t Group) { return Count * Group / static_cast<std::size_t>(Groups); };
    Parallel::Run(Groups, [&](int Group) {
        int Entered = State;
        for (std::size_t Leaf = GroupStart(Group); Leaf < GroupStart(Group + 1); ++Leaf)
            Entered = Unread[Leaf]->FoldInOrder(Machine, Entered).State;
    });
}

TChunkMachine::TStep TRopeNode::FoldInOrder(const TChunkMachine& Machine, int State) const
{
    std::atomic<std::uint64_t>& Kept = RunsOf(Machine).Runs[State];
    const std::uint64_t Bits = Kept.load(std::memory_order_relaxed);
    if (Bits & FoldKnown)
        return Unpacked(Bits);
    TChunkMachine::TStep Step;
    if (IsLeaf()) {
        Step = Machine.Run(Data(), static_cast<std::size_t>(FLength), State);
    } else {
        const TChunkMachine::TStep First = FLeft->FoldInOrder(Machine, State);
        const TChunkMachine::TStep Second = FRight->FoldInOrder(Machine, First.State);
        Step = {First.Added + Second.Added, Second.State};
    }
    Kept.store(Packed(Step), std::memory_order_relaxed);
    return Step;
}

std::string TRopeNode::BrokenInvariant() const
{
    if (std::string Broken = BrokenShape(*this); !Broken.empty())
        return Broken;
    const std::string Text = Bytes(*this);
    if (const std::string* Flat = FFlat.load(std::memory_order_acquire); Flat && *Flat != Text)
        return "a copy in a row that differs from the bytes";
    for (const TFoldRuns* Runs = FFolds.load(std::memory_order_acquire); Runs; Runs = Runs->Next) {
        for (int State = 0; State < TChunkMachine::MaxStates; ++State) {
            const std::uint64_t Bits = Runs->Runs[State].load(std::memory_order_relaxed);
            if ((Bits & FoldKnown) && Bits != Packed(Runs->Machine->Run(Text.data(), Text.size(), State)))
                return "a kept run that differs from a recount";
        }
    }
    if (IsLeaf())
        return {};
    if (std::string Broken = FLeft->BrokenInvariant(); !Broken.empty())
        return Broken;
    return FRight->BrokenInvariant();
}

namespace Rope {

TRope Adopt(std::string&& Bytes)
{
    if (Bytes.empty())
        return nullptr;
    if (Bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("a text of 2 GiB or more");
    const int Length = static_cast<int>(Bytes.size());
    return Build(std::make_shared<const std::string>(std::move(Bytes)), 0, Length);
}

TRope Concat(const TRope& Left, const TRope& Right)
{
    if (!Left)
        return Right;
    if (!Right)
        return Left;
    if (Left->Length() > INT_MAX - Right->Length())
        throw std::length_error("a text of 2 GiB or more");
    const int Length = Left->Length() + Right->Length();
    const int SmallChunk = CurrentSizes.Joined;
    if (Length <= SmallChunk)
        return Adjacent(Left, Right) ? Leaf(Left->Buffer(), Left->Offset(), Length) : Joined(Left, Right);
    if (Right->Length() < SmallChunk && !Left->IsLeaf() && Left->Right()->Length() + Right->Length() <= SmallChunk)
        return Concat(Left->Left(), Concat(Left->Right(), Right));
    if (Left->Length() < SmallChunk && !Right->IsLeaf() && Left->Length() + Right->Left()->Length() <= SmallChunk)
        return Concat(Concat(Left, Right->Left()), Right->Right());
    auto Node = std::make_shared<const TRopeNode>(Left, Right);
    return Node->Depth() > CurrentSizes.MaxDepth ? Rebalanced(Node) : Node;
}

TRope Prefix(const TRope& Text, int Count)
{
    if (!Text || Count <= 0)
        return nullptr;
    if (Count >= Text->Length())
        return Text;
    if (Text->IsLeaf())
        return Leaf(Text->Buffer(), Text->Offset(), Count);
    const int LeftLength = Text->Left()->Length();
    if (Count <= LeftLength)
        return Prefix(Text->Left(), Count);
    return Concat(Text->Left(), Prefix(Text->Right(), Count - LeftLength));
}

TRope Suffix(const TRope& Text, int From)
{
    if (!Text || From >= Text->Length())
        return nullptr;
    if (From <= 0)
        return Text;
    if (Text->IsLeaf())
        return Leaf(Text->Buffer(), Text->Offset() + From, Text->Length() - From);
    const int LeftLength = Text->Left()->Length();
    if (From >= LeftLength)
        return Suffix(Text->Right(), From - LeftLength);
    return Concat(Suffix(Text->Left(), From), Text->Right());
}

// Walks both texts in step, skipping every subtree they share at the same place and every chunk
// whose bytes are the same memory.
bool Equal(const TRope& Left, const TRope& Right)
{
    if (Left == Right)
        return true;
    if (!Left || !Right || Left->Length() != Right->Length())
        return false;
    std::vector<const TRopeNode*> Lefts{Left.get()};
    std::vector<const TRopeNode*> Rights{Right.get()};
    int LeftUsed = 0;  // bytes of the leaf on top already compared
    int RightUsed = 0;
    while (!Lefts.empty() && !Rights.empty()) {
        const TRopeNode* const A = Lefts.back();
        const TRopeNode* const B = Rights.back();
        if (A == B && LeftUsed == 0 && RightUsed == 0) {
            Lefts.pop_back();
            Rights.pop_back();
            continue;
        }
        const bool OpenLeft = !A->IsLeaf() && (B->IsLeaf() || A->Length() >= B->Length());
        if (OpenLeft || !B->IsLeaf()) {
            std::vector<const TRopeNode*>& Stack = OpenLeft ? Lefts : Rights;
            const TRopeNode* const Node = Stack.back();
            Stack.pop_back();
            Stack.push_back(Node->Right().get());
            Stack.push_back(Node->Left().get());
            continue;
        }
        const int Span = std::min(A->Length() - LeftUsed, B->Length() - RightUsed);
        const char* const LeftBytes = A->Data() + LeftUsed;
        const char* const RightBytes = B->Data() + RightUsed;
        if (LeftBytes != RightBytes && std::memcmp(LeftBytes, RightBytes, static_cast<std::size_t>(Span)) != 0)
            return false;
        LeftUsed += Span;
        RightUsed += Span;
        if (LeftUsed == A->Length()) {
            Lefts.pop_back();
            LeftUsed = 0;
        }
        if (RightUsed == B->Length()) {
            Rights.pop_back();
            RightUsed = 0;
        }
    }
    return true;
}

const TRopeSizes& Sizes()
{
    return CurrentSizes;
}

void SetSizes(const TRopeSizes& Sizes)
{
    CurrentSizes = Sizes;
}

std::string BrokenInvariant(const TRope& Text)
{
    return Text ? Text->BrokenInvariant() : std::string();
}

}  // namespace Rope
