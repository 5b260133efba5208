/*
 * Works in one pass: check the folder, the extra options and the plan's program, sort the shards
 * into those to run and those a live job still holds, submit the first kind as arrays, then submit
 * a merge job that waits for the arrays. The marker of a shard links one call to the next. It is
 * written only once sbatch has accepted the array, and a later call reads the job id from it and
 * asks squeue whether that job is alive. The local submit step puts its error text in a variable
 * of SubmitToSlurm, which the caller prints.
 */
#include "app/balance/slurm_submit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>

#include "app/balance/balance_plan.h"
#include "app/balance/child_process.h"
#include "app/balance/shard_store.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

// Runs its arguments: the job's command never passes through a shell's reading.
constexpr const char* JobScript =
    "#!/bin/sh\n"
    "# Written by volley balance slurm: the job's command comes as this script's arguments.\n"
    "exec \"$@\"\n";

// sbatch options that the submission sets itself.
bool IsOurs(const std::string& option) {
    // Long names match whole or up to an equals sign: "--output=x" is ours, while "--output-x"
    // would not be.
    for (const char* name : {"--array", "--dependency", "--output", "--error", "--wrap", "--parsable",
                             "--chdir", "--job-name", "--open-mode"}) {
        const std::string text = name;
        if (option == text || option.rfind(text + "=", 0) == 0) {
            return true;
        }
    }
    // A short option can carry its value in the same word, as in "-Jname", so the prefix alone
    // decides.
    for (const char* name : {"-a", "-d", "-o", "-e", "-D", "-J"}) {
        if (option.rfind(name, 0) == 0) {
            return true;
        }
    }
    return false;
}

// The value of `key` in the output of `scontrol show config` ("MaxArraySize = 1001"), or "".
std::string ConfigValue(const std::string& config, const std::string& key) {
    std::istringstream lines(config);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, equals, value;
        // All three words must be there, so a key with nothing after the equals sign is passed
        // over. Of a value with spaces only the first word is returned.
        if (words >> name >> equals >> value && name == key && equals == "=") {
            return value;
        }
    }
    return "";
}

// The job id that `sbatch --parsable` printed ("1234" or "1234;cluster").
std::string JobId(const std::string& printed) {
    std::string id;
    for (char c : printed) {
        if (c < '0' || c > '9') {
            break;
        }
        id += c;
    }
    // An id of more than 18 digits gives "" just as text without leading digits does, and the
    // submit step takes "" as a failure.
    return id.size() <= 18 ? id : "";
}

// The tasks of these jobs that Slurm still has queued or running ("1234_5"), one squeue a job.
std::set<std::string> LiveTasks(const std::set<std::string>& jobs) {
    std::set<std::string> live;
    for (const std::string& job : jobs) {
        std::string out, error;
        // With --array squeue lists tasks one by one where it can, in the same "job_index" form
        // that the shard markers use, so the two compare as plain text.
        if (RunAndCapture("squeue", {"squeue", "--noheader", "--array", "--format=%i", "--jobs=" + job}, out,
                          error) != 0) {
            continue;  // a job that has ended long ago is unknown to it
        }
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) {
                live.insert(line);
            }
        }
    }
    return live;
}

}  // namespace

std::string ArraySpec(const std::vector<int>& indices, int atOnce) {
    // For the indices 0, 1, 2, 3 and 5 with atOnce 2 this gives "0-3,5%2"; with atOnce 0 the limit
    // is left out.
    return ShardRanges(indices, ",") + (atOnce > 0 ? "%" + std::to_string(atOnce) : "");
}

std::vector<std::vector<int>> SplitIntoArrays(const std::vector<int>& shards, long long maxArraySize) {
    std::vector<std::vector<int>> groups;
    for (int shard : shards) {
        // The distance from the group's first shard counts, not the number of shards, because the
        // array index is that distance. With a size of 1001, shards 0 and 1000 share a group and
        // 1001 opens the next. The shards must come in ascending order.
        if (groups.empty() || shard - groups.back().front() >= maxArraySize) {
            groups.emplace_back();
        }
        groups.back().push_back(shard);
    }
    return groups;
}

int SubmitToSlurm(const SlurmOptions& options, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& message, int status) {
        err << "volley: balance: slurm: " << message << "\n";
        return status;
    };
    std::error_code failed;
    // The jobs start inside this folder, so a relative path in their command would be looked up
    // below the folder itself. The absolute form means the same place from anywhere.
    const fs::path folder = fs::absolute(options.folder, failed).lexically_normal();
    const std::string folderText = folder.string();
    // Slurm reads % in --output and --chdir as the start of a pattern.
    if (failed || HasControlCharacters(folderText) || folderText.find('%') != std::string::npos) {
        return fail("the folder " + options.folder + " must have a path without % or control characters", 2);
    }
    for (const std::string& option : options.sbatch) {
        if (IsOurs(option)) {
            return fail("the sbatch option " + option + " is set by volley balance slurm itself", 2);
        }
        if (HasControlCharacters(option)) {
            return fail("an sbatch option holds control characters", 2);
        }
    }
    BalancePlan plan;
    try {
        plan = BalancePlan::Read(folderText);
    } catch (const PlanError& error) {
        return fail(error.what(), 2);
    }
    struct stat program {};
    // Folders can pass the X_OK test too, hence the separate test for a regular file. A failure
    // here costs nothing, while in the job it would show only after the wait in the queue.
    if (::stat(plan.executable.c_str(), &program) != 0 || !S_ISREG(program.st_mode) ||
        ::access(plan.executable.c_str(), X_OK) != 0) {
        return fail("the plan's program " + plan.executable + " is not a program this machine can run", 2);
    }

    // The shards to run: neither done nor in a job Slurm still has.
    const std::string planId = plan.Id();
    std::vector<int> toRun;
    std::vector<std::pair<int, std::string>> inJobs;
    std::set<std::string> jobs;
    for (std::size_t s = 0; s < plan.shards.size(); ++s) {
        const ShardLook look = LookAtShard(plan, planId, folder, static_cast<int>(s), false);
        if (look.state == ShardState::Done) {
            continue;
        }
        // Only running and queued shards are asked for a job. When the marker gives none there is
        // nothing to ask squeue about, and the shard goes to toRun.
        const std::string job = look.state == ShardState::Running || look.state == ShardState::Queued
                                    ? ShardMarkerJob(folder, static_cast<int>(s))
                                    : "";
        if (!job.empty()) {
            inJobs.emplace_back(static_cast<int>(s), job);
            // "1234_5" gives "1234". The set holds an array once however many of its shards are
            // marked, so squeue runs once for it.
            jobs.insert(job.substr(0, job.find('_')));
        } else {
            toRun.push_back(static_cast<int>(s));
        }
    }
    const std::set<std::string> live = LiveTasks(jobs);
    std::vector<int> stillQueued;
    for (const auto& [shard, job] : inJobs) {
        // A pending task of an array shows as "1234_[5-9%2]" until it starts; its array job is alive then.
        const std::string array = job.substr(0, job.find('_'));
        // While an array shows a pending range, every shard marked with that array counts as
        // alive, even one whose own index is outside the range. The "_[" after the number keeps
        // job 123 from matching "1234_[5-9]".
        const bool alive = live.contains(job) ||
                           std::any_of(live.begin(), live.end(),
                                       [&](const std::string& t) { return t.rfind(array + "_[", 0) == 0; });
        (alive ? stillQueued : toRun).push_back(shard);
    }
    // Shards of dead jobs were appended behind the others, and SplitIntoArrays needs ascending
    // order.
    std::sort(toRun.begin(), toRun.end());
    if (!stillQueued.empty()) {
        err << "volley: balance: slurm: shards " << ShardRanges(stillQueued)
            << " are still queued or running; they are not submitted again\n";
    }
    if (toRun.empty()) {
        err << "volley: balance: slurm: no shard is left to submit"
            << (stillQueued.empty() ? "; volley balance merge " + folderText + " makes the report" : "")
            << "\n";
        return 0;
    }

    std::string config, error;
    if (RunAndCapture("scontrol", {"scontrol", "show", "config"}, config, error) != 0) {
        return fail("cannot read the cluster's configuration (scontrol show config): " + error, 1);
    }
    long long maxArraySize = 1001;  // Slurm's default
    const std::string configured = ConfigValue(config, "MaxArraySize");
    // Fewer than ten digits always fit, so stoll cannot throw. A missing or odd value leaves the
    // default in place, and 0 is raised to 1.
    if (!configured.empty() && configured.find_first_not_of("0123456789") == std::string::npos &&
        configured.size() < 10) {
        maxArraySize = std::max(1LL, std::stoll(configured));
    }

    // Slurm does not create the folder of --output, so the logs folder has to exist before the
    // first job starts.
    fs::create_directories(folder / "logs", failed);
    fs::create_directories(folder / "slurm", failed);
    const fs::path script = folder / "slurm" / "job.sh";
    if (failed || !WriteFileWhole(script, JobScript, error)) {
        return fail(failed ? "cannot make " + (folder / "slurm").string() + ": " + failed.message() : error,
                    1);
    }
    ::chmod(script.c_str(), 0755);

    auto submit = [&](std::vector<std::string> ours, const std::vector<std::string>& command,
                      std::string& id) {
        std::vector<std::string> arguments = {"sbatch"};
        // The order matters: sbatch reads options only up to the script's name, and everything
        // after it becomes the script's arguments, which the script then executes.
        arguments.insert(arguments.end(), options.sbatch.begin(), options.sbatch.end());
        arguments.insert(arguments.end(), ours.begin(), ours.end());
        arguments.push_back(script.string());
        arguments.insert(arguments.end(), command.begin(), command.end());
        std::string printed, problem;
        const int status = RunAndCapture("sbatch", arguments, printed, problem);
        id = JobId(printed);
        // A zero status without a readable id is a failure too, since the markers and the merge
        // job's dependency are built from the id.
        if (status != 0 || id.empty()) {
            error = "sbatch " + std::string(status < 0 ? "could not start" : "refused") + ": " +
                    (problem.empty() ? printed : problem);
            return false;
        }
        return true;
    };
    std::vector<std::string> arrayJobs;
    for (const std::vector<int>& group : SplitIntoArrays(toRun, maxArraySize)) {
        const int base = group.front();
        std::vector<int> indices;
        for (int shard : group) {
            // Indices start at 0 in each array and the base travels in --shard-offset. Shards 2000
            // to 2003 and 2005 become the indices "0-3,5" with offset 2000, which keeps them below
            // the cluster's limit however high the shard numbers are.
            indices.push_back(shard - base);
        }
        std::string id;
        if (!submit({"--parsable", "--job-name=volley-balance", "--chdir=" + folderText,
                     "--output=" + (folder / "logs" / "shard-%A_%a.log").string(),
                     "--array=" + ArraySpec(indices, options.atOnce)},
                    {plan.executable, "balance", "run", folderText, "--shard-offset", std::to_string(base)},
                    id)) {
            // Arrays accepted earlier in the loop stay submitted and marked, so another call
            // leaves out their shards while they live.
            return fail(error, 1);
        }
        for (int shard : group) {
            // This must be the text squeue prints for the task, for example "1234_5", or LiveTasks
            // would not recognise it.
            MarkShardQueued(folder, shard, id + "_" + std::to_string(shard - base));
        }
        arrayJobs.push_back(id);
        out << "shards " << ShardRanges(group) << ": job " << id << "\n";
    }
    // Two arrays give "--dependency=afterany:1234:1240". The list is never empty here, as an empty
    // toRun has returned above.
    std::string dependency = "--dependency=afterany";
    for (const std::string& id : arrayJobs) {
        dependency += ":" + id;
    }
    std::string mergeId;
    if (!submit({"--parsable", "--job-name=volley-balance-merge", "--chdir=" + folderText,
                 "--output=" + (folder / "logs" / "merge-%j.log").string(), dependency},
                {plan.executable, "balance", "merge", folderText}, mergeId)) {
        return fail(error, 1);
    }
    out << "merge: job " << mergeId << "\n";
    return 0;
}

}  // namespace volley
