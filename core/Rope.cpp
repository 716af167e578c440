// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds, splits, joins and reads the trees of shared chunks that hold the system's texts.

#include "Rope.h"

#include "Parallel.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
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
    const int Chunks = (Length - 1) / ChunkSize + 1;  // no sum that passes INT_MAX near 2 GiB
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

// A run in 64 bits: known, the state left in the next 31, the count added in the low 32.
std::uint64_t Packed(TChunkMachine::TStep Step)
{
    return FoldKnown | std::uint64_t(Step.State) << 32 | static_cast<std::uint32_t>(Step.Added);
}

TChunkMachine::TStep Unpacked(std::uint64_t Bits)
{
    return {static_cast<int>(static_cast<std::uint32_t>(Bits)), static_cast<int>((Bits >> 32) & 0x7FFFFFFF)};
}

// The summaries and machines that exist, by key: a value kept for one that is gone is neither
// read nor checked again.
class TRegistry {
public:
    static TRegistry& Instance()
    {
        // Never destroyed: static summaries unregister at exit in any order.
        static TRegistry& Registry = *new TRegistry;
        return Registry;
    }

    std::uint64_t Add(const TRegistered& Registered)
    {
        const std::lock_guard<std::mutex> Guard(Lock);
        const std::uint64_t Key = ++LastKey;
        Living.emplace(Key, &Registered);
        return Key;
    }

    void Remove(std::uint64_t Key)
    {
        const std::lock_guard<std::mutex> Guard(Lock);
        Living.erase(Key);
    }

    // Whether the value agrees with one made again, or its owner is gone.
    bool Agrees(const TKept& Kept, const std::string& Bytes)
    {
        const std::lock_guard<std::mutex> Guard(Lock);
        const auto Found = Living.find(Kept.Key);
        return Found == Living.end() || Found->second->Agrees(Kept, Bytes);
    }

private:
    std::mutex Lock;
    std::uint64_t LastKey = 0;
    std::unordered_map<std::uint64_t, const TRegistered*> Living;
};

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
class TFoldRuns : public TKept {
public:
    explicit TFoldRuns(const TChunkMachine& Machine)
        : TKept(Machine.Key()), States(Machine.States()), Runs(new std::atomic<std::uint64_t>[States])
    {
        for (int State = 0; State < States; ++State)
            Runs[State].store(0, std::memory_order_relaxed);
    }

    const int States;
    const std::unique_ptr<std::atomic<std::uint64_t>[]> Runs;  // filled in as they are asked for
};

TRegistered::TRegistered() : FKey(TRegistry::Instance().Add(*this)) {}

TRegistered::~TRegistered()
{
    TRegistry::Instance().Remove(FKey);
}

TChunkMachine::TChunkMachine(int States) : FStates(States)
{
    if (States < 1)
        throw std::out_of_range("a chunk machine needs at least one state");
}

bool TChunkMachine::Agrees(const TKept& Kept, const std::string& Bytes) const
{
    const auto& Runs = static_cast<const TFoldRuns&>(Kept);
    for (int State = 0; State < Runs.States; ++State) {
        const std::uint64_t Bits = Runs.Runs[State].load(std::memory_order_relaxed);
        if ((Bits & FoldKnown) && Bits != Packed(Run(Bytes.data(), Bytes.size(), State)))
            return false;
    }
    return true;
}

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
    for (TKept* Kept = FKept.load(); Kept;)
        delete std::exchange(Kept, Kept->Next);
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

const TKept* TRopeNode::Kept(std::uint64_t Key) const
{
    const TKept* Kept = FKept.load(std::memory_order_acquire);
    while (Kept && Kept->Key != Key)
        Kept = Kept->Next;
    return Kept;
}

const TKept& TRopeNode::Keep(std::unique_ptr<TKept> Value) const
{
    TKept* Head = FKept.load(std::memory_order_acquire);
    for (;;) {
        for (const TKept* Kept = Head; Kept; Kept = Kept->Next) {
            if (Kept->Key == Value->Key)
                return *Kept;  // another thread kept one first
        }
        Value->Next = Head;
        if (FKept.compare_exchange_weak(Head, Value.get(), std::memory_order_acq_rel, std::memory_order_acquire))
            return *Value.release();
    }
}

const TFoldRuns& TRopeNode::RunsOf(const TChunkMachine& Machine) const
{
    const TKept* Runs = Kept(Machine.Key());
    return static_cast<const TFoldRuns&>(Runs ? *Runs : Keep(std::make_unique<TFoldRuns>(Machine)));
}

namespace {

// The chunks below Node in order that have nothing kept that Usable accepts. It enters no node
// with a usable value, so it visits fewer nodes than the reading in order that follows.
template <class TUsable>
void CollectUnread(const TRopeNode& Node, const TUsable& Usable, std::vector<const TRopeNode*>& Unread)
{
    if (Usable(Node))
        return;
    if (Node.IsLeaf()) {
        Unread.push_back(&Node);
        return;
    }
    CollectUnread(*Node.Left(), Usable, Unread);
    CollectUnread(*Node.Right(), Usable, Unread);
}

// Into how many groups the chunks are read on threads of their own: one where little is unread.
int ReadingGroups(const std::vector<const TRopeNode*>& Unread)
{
    std::size_t UnreadLength = 0;
    for (const TRopeNode* Leaf : Unread)
        UnreadLength += static_cast<std::size_t>(Leaf->Length());
    return std::min<int>(Parallel::PartsFor(UnreadLength), static_cast<int>(Unread.size()));
}

// Runs Read(first, end) on each of the groups of chunks in a row at once.
template <class TRead>
void ReadInGroups(std::size_t Count, int Groups, const TRead& Read)
{
    const auto GroupStart = [&](std::size_t Group) { return Count * Group / static_cast<std::size_t>(Groups); };
    Parallel::Run(Groups, [&](int Group) {
        Read(GroupStart(static_cast<std::size_t>(Group)), GroupStart(static_cast<std::size_t>(Group) + 1));
    });
}

}  // namespace

// A text is read on several threads only where much of it is unread: once it is loaded, as a
// rule. A keystroke leaves every chunk but the few it made read, so counting after it starts none.
TChunkMachine::TStep TRopeNode::Fold(const TChunkMachine& Machine, int State) const
{
    if (State < 0 || State >= Machine.States())
        throw std::out_of_range("a state the chunk machine does not have");
    if (!IsLeaf()) {
        std::vector<const TRopeNode*> Unread;
        CollectUnread(*this, [&](const TRopeNode& Node) { return Node.ReadBy(Machine); }, Unread);
        if (const int Groups = ReadingGroups(Unread); Groups > 1)
            ReadAhead(Machine, State, Unread, Groups);
    }
    return FoldInOrder(Machine, State);
}

// Whether the machine has read this node from any state.
bool TRopeNode::ReadBy(const TChunkMachine& Machine) const
{
    const auto* Runs = static_cast<const TFoldRuns*>(Kept(Machine.Key()));
    return Runs && std::any_of(Runs->Runs.get(), Runs->Runs.get() + Runs->States, [](const auto& Run) {
               return (Run.load(std::memory_order_relaxed) & FoldKnown) != 0;
           });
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
    ReadInGroups(Unread.size(), Groups, [&](std::size_t First, std::size_t End) {
        int Entered = State;
        for (std::size_t Leaf = First; Leaf < End; ++Leaf)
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
        if (Step.State < 0 || Step.State >= Machine.States())
            throw std::out_of_range("a chunk machine left a state it does not have");
    } else {
        const TChunkMachine::TStep First = FLeft->FoldInOrder(Machine, State);
        const TChunkMachine::TStep Second = FRight->FoldInOrder(Machine, First.State);
        Step = {First.Added + Second.Added, Second.State};
    }
    Kept.store(Packed(Step), std::memory_order_relaxed);
    return Step;
}

// As the fold: a summary has no state, so the chunks read ahead on several threads are exactly
// those the summary in order then finds kept.
const TKept& TRopeNode::Summary(const TSummaryKind& Kind) const
{
    if (const TKept* Value = Kept(Kind.Key()))
        return *Value;
    if (!IsLeaf()) {
        std::vector<const TRopeNode*> Unread;
        CollectUnread(*this, [&](const TRopeNode& Node) { return Node.Kept(Kind.Key()) != nullptr; }, Unread);
        if (const int Groups = ReadingGroups(Unread); Groups > 1) {
            ReadInGroups(Unread.size(), Groups, [&](std::size_t First, std::size_t End) {
                for (std::size_t Leaf = First; Leaf < End; ++Leaf)
                    Unread[Leaf]->SummaryInOrder(Kind);
            });
        }
    }
    return SummaryInOrder(Kind);
}

const TKept& TRopeNode::SummaryInOrder(const TSummaryKind& Kind) const
{
    if (const TKept* Value = Kept(Kind.Key()))
        return *Value;
    if (IsLeaf())
        return Keep(Kind.OfChunk(Data(), static_cast<std::size_t>(FLength)));
    return Keep(Kind.OfPair(FLeft->SummaryInOrder(Kind), FRight->SummaryInOrder(Kind)));
}

std::string TRopeNode::BrokenInvariant() const
{
    if (std::string Broken = BrokenShape(*this); !Broken.empty())
        return Broken;
    const std::string Text = Bytes(*this);
    if (const std::string* Flat = FFlat.load(std::memory_order_acquire); Flat && *Flat != Text)
        return "a copy in a row that differs from the bytes";
    for (const TKept* Kept = FKept.load(std::memory_order_acquire); Kept; Kept = Kept->Next) {
        if (!TRegistry::Instance().Agrees(*Kept, Text))
            return "a kept value that differs from one made again";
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
