#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/UserInterface.h"

// A user interface whose answers are given in advance: it records every
// message and answers the prompts from queues. Used by tests and batch runs.
class ScriptedUi : public UserInterface {
public:
    std::vector<std::string> m_messages;
    std::vector<ApertureRequest> m_apertureQuestions;
    std::vector<int> m_cpcQuestions;
    std::deque<ApertureRequest> m_apertureAnswers;  // empty queue: the prompt is cancelled
    std::deque<int> m_cpcAnswers;                   // empty queue: the prompt is cancelled
    std::vector<std::string> m_replaceQuestions;
    std::deque<bool> m_replaceAnswers;  // empty queue: not asked

    void ShowMessage(const std::string& text) override { m_messages.push_back(text); }

    bool AskAperture(ApertureRequest& request) override
    {
        m_apertureQuestions.push_back(request);
        if (m_apertureAnswers.empty()) return false;
        const ApertureRequest answer = m_apertureAnswers.front();
        m_apertureAnswers.pop_front();
        request.m_apertureType = answer.m_apertureType;
        request.m_xSemi = answer.m_xSemi;
        request.m_ySemi = answer.m_ySemi;
        request.m_xDecenter = answer.m_xDecenter;
        request.m_yDecenter = answer.m_yDecenter;
        return true;
    }

    Replace AskReplaceProtected(const std::string& path) override
    {
        m_replaceQuestions.push_back(path);
        if (m_replaceAnswers.empty()) return Replace::kNotAsked;
        const bool replace = m_replaceAnswers.front();
        m_replaceAnswers.pop_front();
        return replace ? Replace::kReplace : Replace::kKeep;
    }

    bool AskCpcEdgePoints(int surfaceNumber, int& edgePoints) override
    {
        m_cpcQuestions.push_back(surfaceNumber);
        if (m_cpcAnswers.empty()) return false;
        edgePoints = m_cpcAnswers.front();
        m_cpcAnswers.pop_front();
        return true;
    }
};
