// Sets an environment variable for a scope and puts the old value back after it.
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnvironment
{
public:
    /// A null value unsets the variable for the scope.
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_hadValue = true;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ScopedEnvironment(const char* name, const std::string& value)
        : ScopedEnvironment(name, value.c_str())
    {}
    ~ScopedEnvironment()
    {
        if (m_hadValue)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::string m_old;
    bool m_hadValue = false;
};
