// The monsters' five-state machine: shared state objects that forward to the owner's callbacks.
#pragma once
#include <cstdint>

enum class MONSTER_STATE : int32_t { IDLE = 0, WALKING = 1, RUNNING = 2, CATCH = 3, TURN = 4 };

/// One state of an owner of type T.
template <typename T>
class IState {
 public:
  virtual ~IState() = default;
  virtual void Enter(T* owner) = 0;
  virtual void Execute(T* owner) = 0;
  virtual void Exit(T* owner) = 0;
};

/// Holds the current and previous state of one owner. It imposes no transitions: the owner
/// asks for every change. Asking for the current state again changes nothing.
template <typename T>
class StateMachine {
 public:
  explicit StateMachine(T* owner) : m_Owner(owner) {}

  void Init(IState<T>* state) {
    curState = state;
    if (state) state->Enter(m_Owner);
  }
  void ChangeState(IState<T>* newState) {
    if (newState == curState) return;
    if (curState) curState->Exit(m_Owner);
    prevState = curState;
    curState = newState;
    if (newState) newState->Enter(m_Owner);
  }
  void ExecuteStateUpdate() {
    if (curState) curState->Execute(m_Owner);
  }
  void SwitchToPrevState() {
    if (curState) curState->Exit(m_Owner);
    IState<T>* back = prevState;
    prevState = curState;
    curState = back;
    if (back) back->Enter(m_Owner);
  }

  IState<T>* curState = nullptr;
  IState<T>* prevState = nullptr;

 private:
  T* m_Owner;
};
